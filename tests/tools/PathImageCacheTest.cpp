// A kept path-traced image comes back exactly under its key and size, and
// not at all from another key, another size or a damaged file.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tools/pathtracer/PathImageCache.h"

namespace {

// Saves a small hand-filled image and reads it back, comparing for exact equality. Each fixture
// test starts from the same 3 x 2 image and a path in a scratch directory, then varies one part of
// the request, the file or the image. The digest test needs no file and stands outside the
// fixture.
class PathImageCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running side by side apart; tests within one process
    // share the name, so TearDown has to clear it.
    dir = std::filesystem::temp_directory_path() / ("orvpt_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    file = (dir / "reference.cache").string();
    kept.samples = 64;
    kept.image.threads = 5;
    kept.seconds = 1.5;
    kept.image.width = 3;
    kept.image.height = 2;
    for (int i = 0; i < 6; ++i) {
      kept.image.pixels.push_back(Color(float(i), 0.5f, -1.0f));
      kept.image.firstHalf.push_back(Color(0.25f, float(i) * 2, 3.0f));
      kept.image.emitterCoverage.push_back(float(i) / 8);
    }
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  std::filesystem::path dir;
  std::string file;
  CachedPathImage kept;
};

TEST_F(PathImageCacheTest, AnImageComesBackExactlyUnderItsKey) {
  ASSERT_TRUE(SavePathImage(file, 42, kept));
  CachedPathImage back;
  ASSERT_TRUE(LoadPathImage(file, 42, 3, 2, back));
  EXPECT_EQ(back.samples, 64);
  EXPECT_EQ(back.image.threads, 5);
  EXPECT_EQ(back.seconds, 1.5);
  EXPECT_EQ(back.image.pixels, kept.image.pixels);
  EXPECT_EQ(back.image.firstHalf, kept.image.firstHalf);
  EXPECT_EQ(back.image.emitterCoverage, kept.image.emitterCoverage);
}

TEST_F(PathImageCacheTest, AnotherKeyAnotherSizeOrADamagedFileGiveNothing) {
  ASSERT_TRUE(SavePathImage(file, 42, kept));
  CachedPathImage back;
  back.samples = 7;
  EXPECT_FALSE(LoadPathImage(file, 43, 3, 2, back));
  // 2 x 3 has the same six pixels as 3 x 2, so comparing pixel counts alone would let it through.
  EXPECT_FALSE(LoadPathImage(file, 42, 2, 3, back));
  EXPECT_FALSE(LoadPathImage(file, 42, 0, 2, back));
  // Cut only now, because the refusals above must come from an intact file.
  std::filesystem::resize_file(file, std::filesystem::file_size(file) - 4);
  EXPECT_FALSE(LoadPathImage(file, 42, 3, 2, back));
  EXPECT_FALSE(LoadPathImage((dir / "missing").string(), 42, 3, 2, back));
  EXPECT_EQ(back.samples, 7);  // untouched
  EXPECT_TRUE(back.image.pixels.empty());
}

TEST_F(PathImageCacheTest, AnImageWhosePartsDisagreeInSizeIsNotSaved) {
  kept.image.firstHalf.pop_back();
  EXPECT_FALSE(SavePathImage(file, 42, kept));
  EXPECT_FALSE(std::filesystem::exists(file));
}

TEST(PathDigest, DependsOnEveryByteAndChains) {
  const char a[] = "abc", b[] = "abd";
  EXPECT_NE(PathDigest(a, 3), PathDigest(b, 3));
  // The digest of "ab" is the start value for "c", so data fed in pieces must give the digest of
  // the whole.
  EXPECT_EQ(PathDigest("c", 1, PathDigest("ab", 2)), PathDigest(a, 3));
}

}  // namespace
