// The tests' scratch folder: fresh, private to one object, gone with it.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/ScratchDir.h"

namespace fs = std::filesystem;

TEST(ScratchDir, EachIsAFreshEmptyPrivateFolderRemovedWithItsContents) {
  std::string kept;
  {
    orv_test::ScratchDir a("orv_scratch_"), b("orv_scratch_");
    // The same prefix must still give two different folders.
    ASSERT_NE(a.Path(), b.Path());
    EXPECT_EQ(fs::path(a.Path()).parent_path(), fs::temp_directory_path());
    // A search from the end limited to position 0 is a prefix test: 0 means the name starts with
    // it.
    EXPECT_EQ(fs::path(a.Path()).filename().string().rfind("orv_scratch_", 0), 0u);
    ASSERT_TRUE(fs::is_directory(a.Path()));
    EXPECT_EQ(a.EntryCount(), 0u);
    struct stat st {};
    ASSERT_EQ(::stat(a.Path().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0077, 0u) << "others may not look in";
    fs::create_directory(a.File("inner"));
    std::ofstream(a.File("inner/x.txt")) << "x";
    std::ofstream(a.File("y.txt")) << "y";
    // Three entries were made, but inner/x.txt lies one level down and is not counted.
    EXPECT_EQ(a.EntryCount(), 2u);
    EXPECT_EQ(a.File("y.txt"), (fs::path(a.Path()) / "y.txt").string());
    // Copied out because the object and its folder are gone after the block.
    kept = a.Path();
  }
  EXPECT_FALSE(fs::exists(kept));
}

TEST(ScratchDir, AFolderThatCannotBeMadeThrowsInsteadOfGivingAnEmptyPath) {
  // The prefix leads into a folder that does not exist, so creation must fail.
  EXPECT_THROW(orv_test::ScratchDir("no_such_folder/orv_scratch_"), std::runtime_error);
}
