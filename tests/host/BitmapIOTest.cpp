/*
 * Checks that images survive being written to and read from PNG, OpenEXR and Radiance HDR files,
 * that failures are reported without damage, and that the in-memory Bitmap keeps its pixel and
 * channel rules. File tests use a fixture that gives each test an empty directory of its own, so
 * listing it afterwards also reveals stray files. They save images from the helpers and load them
 * back, look at the raw bytes, or load bytes assembled by hand. One test lowers the process-wide
 * file-size limit, and does so inside a scope that restores it. The BitmapTest and RgbeTest cases
 * touch no files.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "host/Bitmap.h"
#include "host/BitmapIO.h"
#include "host/ImageFile.h"
#include "host/RendParams.h"
#include "host/RgbeFile.h"
#include "platform/Orv_Rand.h"

namespace fs = std::filesystem;

namespace {

// Binary mode keeps the bytes as stored. A file that cannot be opened gives an empty string rather
// than an error, so a comparison with expected content is what exposes it.
std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A test image with a gradient, saturated and out-of-range values and a
// varying alpha; width 13 is enough for run-length scanlines.
Bitmap TestImage(int w = 13, int h = 7) {
  // All channels stay within [0, 1], both ends included: in the 13 x 7 image, pixel (12, 6) has
  // red, green and alpha 1 and blue 0.25. PNG clamping therefore cannot disturb a round trip.
  // Width and height must be at least 2, since w - 1 and h - 1 are divisors.
  Bitmap bm(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      bm.SetPixel(x, y,
                  AColor(float(x) / float(w - 1), float(y) / float(h - 1), x == y ? 1.0f : 0.25f,
                         float(x + y) / float(w + h - 2)));
  return bm;
}

// Random pixels, which no format compresses much.
Bitmap NoiseImage(int w, int h) {
  Bitmap bm(w, h);
  // A fixed seed makes the noise the same in each run, so the file sizes that the failing-save
  // test depends on do not vary.
  Orv_SRand(7);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      bm.SetPixel(x, y,
                  AColor(Orv_Rand() / float(ORV_RAND_MAX), Orv_Rand() / float(ORV_RAND_MAX),
                         Orv_Rand() / float(ORV_RAND_MAX), Orv_Rand() / float(ORV_RAND_MAX)));
  return bm;
}

// Gives a test its own directory under the system's temporary path and takes it away again, even
// when an ASSERT ends the test early.
class BitmapIOTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name keep tests that run in parallel processes apart. Clearing
    // the path first removes what a crashed run with the same id may have left.
    dir = fs::temp_directory_path() / ("orvhost_bitmap_" + std::to_string(::getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  // Everything in the directory, so that tests can see no temporary file is left.
  std::vector<std::string> Entries() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    // Directory iteration has no defined order. Sorting is by byte value, so capitals come before
    // small letters: x.Exr, x.PNG, x.hdr.
    std::sort(names.begin(), names.end());
    return names;
  }
  fs::path dir;
};

// One save-and-load case. The file's extension selects the format, and the tolerance bounds the
// error of the colour channels, not of alpha.
struct RoundTrip {
  const char* name;
  const char* file;
  BitmapWriteOptions options;
  float tolerance;  // absolute, on linear values in [0, 1]
  // When false, alpha must read back as exactly 1 whatever the source pixel held.
  bool keepsAlpha;
};

// Sets the write options by position. The four bools convert into one another silently, so calls
// must keep the order gamma, srgb, alpha, exrFloat, hdrRle.
BitmapWriteOptions Options(float gamma, bool srgb, bool alpha, bool exrFloat, bool hdrRle) {
  BitmapWriteOptions o;
  o.gamma = gamma;
  o.srgb = srgb;
  o.alpha = alpha;
  o.exrFloat = exrFloat;
  o.hdrRle = hdrRle;
  return o;
}

// The other bounds follow from the formats. Half floats have 11 significant bits, so values up to
// 1 round by far less than 1/1024. An HDR pixel shares one exponent: with a largest channel of 1
// the step is 1/128 and half of it 1/256. Float OpenEXR must be exact.
TEST_F(BitmapIOTest, RoundTripsWithinQuantisation) {
  // PNG: half an 8-bit step in the encoded space, times the steepest slope of
  // the decoding curve (2.2 for gamma 2.2, 2.4 at most for sRGB).
  const RoundTrip cases[] = {
      {"png gamma 2.2", "a.png", Options(2.2f, false, true, false, true), 2.2f * 0.5f / 255 + 1e-5f, true},
      {"png srgb", "b.png", Options(2.2f, true, true, false, true), 2.4f * 0.5f / 255 + 1e-5f, true},
      {"png linear", "c.png", Options(1.0f, false, true, false, true), 0.5f / 255 + 1e-5f, true},
      {"png rgb", "d.PNG", Options(2.2f, false, false, false, true), 2.2f * 0.5f / 255 + 1e-5f, false},
      {"exr half", "e.exr", Options(2.2f, false, true, false, true), 1.0f / 1024, true},
      {"exr float", "f.exr", Options(2.2f, false, true, true, true), 0.0f, true},
      {"exr rgb", "g.exr", Options(2.2f, false, false, true, true), 0.0f, false},
      {"hdr rle", "h.hdr", Options(2.2f, false, true, false, true), 1.0f / 256, false},
      {"hdr flat", "i.hdr", Options(2.2f, false, true, false, false), 1.0f / 256, false},
  };
  Bitmap bm = TestImage();
  for (const RoundTrip& c : cases) {
    SCOPED_TRACE(c.name);
    std::string err;
    ASSERT_TRUE(bm.Save((dir / c.file).string(), err, c.options)) << err;
    Bitmap back;
    ASSERT_TRUE(back.Load((dir / c.file).string(), err)) << err;
    ASSERT_EQ(back.Width(), bm.Width());
    ASSERT_EQ(back.Height(), bm.Height());
    float worst = 0.0f;
    for (int y = 0; y < bm.Height(); ++y)
      for (int x = 0; x < bm.Width(); ++x) {
        AColor a = bm.GetPixel(x, y), b = back.GetPixel(x, y);
        // Only the largest colour error over the image counts, so a failing case gives one message
        // instead of one for each pixel.
        for (int k = 0; k < 3; ++k) worst = std::max(worst, std::fabs(a[k] - b[k]));
        // Alpha is stored linearly, so its bound is half an 8-bit step without the slope factor
        // used for colours.
        EXPECT_NEAR(b.a, c.keepsAlpha ? a.a : 1.0f, c.keepsAlpha ? 0.5f / 255 + 1e-5f : 0.0f);
      }
    EXPECT_LE(worst, c.tolerance);
  }
  // The cases use distinct names, so one entry for each proves that saving left no temporary file
  // behind.
  EXPECT_EQ(Entries().size(), std::size(cases));
}

TEST_F(BitmapIOTest, PngStoresTheRequestedEncoding) {
  // Linear 0.5 is stored as 255 * 0.5^(1/2.2) = 186 for gamma 2.2 and as 188
  // by the sRGB curve; values outside [0, 1] are clamped, alpha stays linear.
  // The file says how it is encoded: gAMA 45455 (1/2.2), 100000 (linear) or
  // an sRGB chunk.
  Bitmap bm(3, 1);
  bm.SetPixel(0, 0, AColor(0.5f, 2.0f, -1.0f, 1.0f));
  // The second pixel is there for its alpha: 0.5 * 255 = 127.5 is stored as 128, untouched by the
  // colour curve.
  bm.SetPixel(1, 0, AColor(0.0f, 1.0f, 0.5f, 0.5f));
  // The texture reader decodes colours to linear values by the file's own
  // curve, so the stored byte shows as its decoded value.
  const auto gamma22 = [](int b) { return float(std::pow(b / 255.0, 2.2)); };
  // Only the power branch of the sRGB curve is needed, because 188 / 255 = 0.737 lies far above
  // the linear part near black.
  const auto srgb = [](int b) { return float(std::pow((b / 255.0 + 0.055) / 1.055, 2.4)); };
  // The sRGB case also passes gamma 1.0, which shows that the srgb flag wins over the gamma value.
  // The gAMA strings are built with an explicit length because they contain zero bytes, at which a
  // plain literal would end.
  struct {
    BitmapWriteOptions options;
    float half;  // the decoded value of the byte that stores 0.5
    std::string chunk;
  } cases[] = {{Options(2.2f, false, true, false, true), gamma22(186), std::string("gAMA\0\0\xb1\x8f", 8)},
               {Options(1.0f, true, true, false, true), srgb(188), "sRGB"},
               {Options(1.0f, false, true, false, true), 128 / 255.0f, std::string("gAMA\0\x01\x86\xa0", 8)}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.half);
    std::string err;
    ASSERT_TRUE(bm.SavePNG((dir / "enc.png").string(), err, c.options)) << err;
    EXPECT_NE(ReadAll(dir / "enc.png").find(c.chunk), std::string::npos);
    HostImage raw;
    ASSERT_TRUE(LoadImageFile((dir / "enc.png").string(), raw, err)) << err;
    EXPECT_NEAR(raw.rgba[0], c.half, 1e-5f);
    EXPECT_NEAR(raw.rgba[1], 1.0f, 1e-6f);
    EXPECT_NEAR(raw.rgba[2], 0.0f, 1e-6f);
    EXPECT_EQ(std::lround(raw.rgba[7] * 255), 128);
  }
  // A fine ramp stores what rounding 255 * v^(1/2.2) gives (read back
  // linear by the file's gamma, so encoded again to compare the bytes).
  Bitmap ramp(4096, 1);
  for (int x = 0; x < 4096; ++x) ramp.SetPixel(x, 0, AColor(x / 4095.0f, 0, 0, 1));
  std::string err;
  // Saved with the default options, so the comparison below also fixes the default encoding at
  // gamma 2.2.
  ASSERT_TRUE(ramp.Save((dir / "ramp.png").string(), err)) << err;
  HostImage raw;
  ASSERT_TRUE(LoadImageFile((dir / "ramp.png").string(), raw, err)) << err;
  int mismatches = 0;
  for (int x = 0; x < 4096; ++x) {
    long expect = std::lround(255.0 * std::pow(x / 4095.0, 1.0 / 2.2));
    long got = std::lround(255.0 * std::pow(double(raw.rgba[size_t(x) * 4]), 1.0 / 2.2));
    EXPECT_LE(std::labs(got - expect), 1) << x;
    // No pixel may be off by more than one code, and the count below limits how many may be off at
    // all; a slightly wrong curve would pass the first check but shift many pixels.
    mismatches += got != expect;
  }
  EXPECT_LE(mismatches, 2);  // only where the encoded value is within rounding of a half step
  // The encoding exponent is 1 / gamma, so a gamma of 0 must be refused with a message that names
  // it.
  EXPECT_FALSE(bm.Save((dir / "bad.png").string(), err, Options(0.0f, false, true, false, true)));
  EXPECT_NE(err.find("gamma"), std::string::npos) << err;
}

// The same image is written with and without run-length coding; the two files must differ in size
// but decode to the same values.
TEST_F(BitmapIOTest, HdrValuesAboveOneAndTheRunLengthForm) {
  Bitmap bm(64, 4);
  bm.Fill(AColor(3.5f, 120.0f, 0.001f, 1.0f));
  // One bright pixel interrupts a constant row, so the encoder has to end a run and start another.
  bm.SetPixel(5, 2, AColor(1e6f, 0.0f, 0.0f, 1.0f));
  std::string err;
  BitmapWriteOptions flat;
  flat.hdrRle = false;
  ASSERT_TRUE(bm.Save((dir / "rle.hdr").string(), err)) << err;
  ASSERT_TRUE(bm.Save((dir / "flat.hdr").string(), err, flat)) << err;
  const std::string header = "#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n";
  std::string rle = ReadAll(dir / "rle.hdr"), plain = ReadAll(dir / "flat.hdr");
  EXPECT_EQ(rle.compare(0, header.size(), header), 0);
  EXPECT_NE(rle.find("\n\n-Y 4 +X 64\n"), std::string::npos);
  // Six is the length of "+X 64\n", so this is where the pixel data starts. The offset is found in
  // the flat file and used for the other one too, which needs both headers to be equally long.
  size_t pixels = plain.find("+X 64\n") + 6;
  // 64 * 4 pixels of 4 bytes make 1024 bytes.
  EXPECT_EQ(plain.size() - pixels, 64u * 4 * 4);          // flat: four bytes a pixel
  EXPECT_LT(rle.size(), pixels + 200);                    // a constant row is a few runs
  EXPECT_EQ(static_cast<unsigned char>(rle[pixels]), 2);  // new-style scanline mark

  for (const char* name : {"rle.hdr", "flat.hdr"}) {
    Bitmap back;
    ASSERT_TRUE(back.Load((dir / name).string(), err)) << err;
    AColor c = back.GetPixel(10, 1), peak = back.GetPixel(5, 2);
    EXPECT_NEAR(c.g, 120.0f, 120.0f / 256);
    // With 120 as the largest channel the step is 0.5, so 3.5 is stored as 7 and read as 7.5 * 0.5
    // = 3.75. The error of 0.25 is within 120 / 256 = 0.47.
    EXPECT_NEAR(c.r, 3.5f, 120.0f / 256);  // precision follows the largest channel
    EXPECT_NEAR(peak.r, 1e6f, 1e6f / 256);
    // A zero byte decodes to exactly 0, without the half step added to other values.
    EXPECT_EQ(peak.g, 0.0f);
  }
}

// Covers the ends of the shared-exponent range. Negative and NaN channels count as 0, and an
// exponent byte of 0 means black.
TEST(RgbeTest, EncodingEdgeValues) {
  unsigned char e[4];
  FloatToRgbe(0.0f, -1.0f, NAN, e);
  EXPECT_EQ(e[3], 0);
  float r, g, b;
  RgbeToFloat(e, r, g, b);
  EXPECT_EQ(r + g + b, 0.0f);
  FloatToRgbe(1e38f, 0.0f, 1.0f, e);
  RgbeToFloat(e, r, g, b);
  // The tolerance is one part in 128 because the largest channel has only 8 bits of mantissa, the
  // top one of which is set.
  EXPECT_NEAR(r, 1e38f, 1e38f / 128);
  EXPECT_EQ(b, 0.0f);                     // below the precision of the largest channel
  FloatToRgbe(INFINITY, 3e38f, 1.0f, e);  // beyond the format: its largest value
  RgbeToFloat(e, r, g, b);
  EXPECT_EQ(e[3], 255);
  // The largest value is 255.5 * 2^(255 - 136), about 1.7e38. Infinity and 3e38 both end there, so
  // the two channels come out equal.
  EXPECT_GT(r, 1.6e38f);
  EXPECT_EQ(r, g);
  FloatToRgbe(1.0f, 0.5f, 0.25f, e);
  RgbeToFloat(e, r, g, b);
  // The stored bytes are 128, 64 and 32, read back as 128.5, 64.5 and 32.5 steps of 1/128. The
  // error is exactly 1/256 in each channel, which the bound just admits.
  EXPECT_NEAR(r, 1.0f, 1.0f / 256);
  EXPECT_NEAR(g, 0.5f, 1.0f / 256);
  EXPECT_NEAR(b, 0.25f, 1.0f / 256);
}

// Builds a file with features the writer tests above do not produce, so the reader is checked on
// its own and not merely against the writer.
TEST_F(BitmapIOTest, ReadsHandMadeHdrFiles) {
  // Bottom-up rows, an exposure of 2 and an old-style run that repeats the
  // first pixel of the upper row three times.
  std::string f = "#?RGBE\nEXPOSURE=2\nFORMAT=32-bit_rle_rgbe\n\n+Y 2 +X 4\n";
  const unsigned char bottom[] = {128, 0, 0, 129, 0, 128, 0, 129, 0, 0, 128, 129, 64, 64, 64, 129};
  const unsigned char top[] = {128, 128, 128, 130, 1, 1, 1, 3};
  f.append(reinterpret_cast<const char*>(bottom), sizeof bottom);
  f.append(reinterpret_cast<const char*>(top), sizeof top);
  // The unnamed stream is destroyed at the end of the statement, which flushes and closes the file
  // before Load opens it.
  std::ofstream(dir / "hand.hdr", std::ios::binary) << f;
  Bitmap bm;
  std::string err;
  ASSERT_TRUE(bm.Load((dir / "hand.hdr").string(), err)) << err;
  ASSERT_EQ(bm.Width(), 4);
  ASSERT_EQ(bm.Height(), 2);
  // (128 + 0.5) * 2^(129 - 136) = 1.0039..., halved by the exposure.
  const float one = 128.5f / 128.0f / 2.0f;
  // "+Y" lists the rows from the bottom up, so the first row in the file becomes y = 1, the lower
  // row of the bitmap.
  EXPECT_FLOAT_EQ(bm.GetPixel(0, 1).r, one);
  EXPECT_FLOAT_EQ(bm.GetPixel(1, 1).g, one);
  EXPECT_FLOAT_EQ(bm.GetPixel(2, 1).b, one);
  EXPECT_FLOAT_EQ(bm.GetPixel(3, 1).r, 64.5f / 128.0f / 2.0f);
  // The upper row's exponent is one higher, hence twice the value. All four pixels must match: the
  // first is stored and the run supplies the other three.
  for (int x = 0; x < 4; ++x) EXPECT_FLOAT_EQ(bm.GetPixel(x, 0).g, 2 * one) << x;
  EXPECT_EQ(bm.GetPixel(0, 0).a, 1.0f);
}

// Fixed files stand in for layouts that Bitmap's own save options do not offer here: 16-bit and
// grey PNG, and OpenEXR with luminance alone. Their lengths are given explicitly so that embedded
// zero bytes do not cut them short.
TEST_F(BitmapIOTest, ReadsOtherPngAndExrLayouts) {
  // 16-bit RGB PNG marked linear (gAMA 100000): (1, 0.5, 0) and (0, 0, 1).
  const std::string rgb16(
      "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x02\x00\x00\x00\x01"
      "\x10\x02\x00\x00\x00\x2b\xd0\x34\x9e\x00\x00\x00\x04\x67\x41\x4d\x41\x00\x01\x86\xa0\x31\xe8\x96"
      "\x5f\x00\x00\x00\x11\x49\x44\x41\x54\x78\x9c\x63\xf8\xff\xbf\x81\x01\x02\xfe\xff\x07\x00\x1e\xf3"
      "\x04\x7d\x83\x6f\x88\x13\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82",
      90);
  // 8-bit grey PNG without gAMA or sRGB chunk, read as sRGB: 0 and 188.
  const std::string grey(
      "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x02\x00\x00\x00\x01"
      "\x08\x00\x00\x00\x00\xd1\x49\x20\x56\x00\x00\x00\x0b\x49\x44\x41\x54\x78\x9c\x63\x60\xd8\x03\x00"
      "\x00\xbf\x00\xbd\x23\x30\xb1\xd9\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82",
      68);
  // Uncompressed OpenEXR of luminance only, data window (5, 7)-(7, 8) in a
  // 10 x 10 display window: Y = 0.25, 0.5, 1 / 2, 4, 8.
  const std::string luma(
      "\x76\x2f\x31\x01\x02\x00\x00\x00\x63\x68\x61\x6e\x6e\x65\x6c\x73\x00\x63\x68\x6c\x69\x73\x74\x00"
      "\x13\x00\x00\x00\x59\x00\x02\x00\x00\x00\x00\x00\x00\x00\x01\x00\x00\x00\x01\x00\x00\x00\x00\x63"
      "\x6f\x6d\x70\x72\x65\x73\x73\x69\x6f\x6e\x00\x63\x6f\x6d\x70\x72\x65\x73\x73\x69\x6f\x6e\x00\x01"
      "\x00\x00\x00\x00\x64\x61\x74\x61\x57\x69\x6e\x64\x6f\x77\x00\x62\x6f\x78\x32\x69\x00\x10\x00\x00"
      "\x00\x05\x00\x00\x00\x07\x00\x00\x00\x07\x00\x00\x00\x08\x00\x00\x00\x64\x69\x73\x70\x6c\x61\x79"
      "\x57\x69\x6e\x64\x6f\x77\x00\x62\x6f\x78\x32\x69\x00\x10\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00"
      "\x00\x09\x00\x00\x00\x09\x00\x00\x00\x6c\x69\x6e\x65\x4f\x72\x64\x65\x72\x00\x6c\x69\x6e\x65\x4f"
      "\x72\x64\x65\x72\x00\x01\x00\x00\x00\x00\x70\x69\x78\x65\x6c\x41\x73\x70\x65\x63\x74\x52\x61\x74"
      "\x69\x6f\x00\x66\x6c\x6f\x61\x74\x00\x04\x00\x00\x00\x00\x00\x80\x3f\x73\x63\x72\x65\x65\x6e\x57"
      "\x69\x6e\x64\x6f\x77\x43\x65\x6e\x74\x65\x72\x00\x76\x32\x66\x00\x08\x00\x00\x00\x00\x00\x00\x00"
      "\x00\x00\x00\x00\x73\x63\x72\x65\x65\x6e\x57\x69\x6e\x64\x6f\x77\x57\x69\x64\x74\x68\x00\x66\x6c"
      "\x6f\x61\x74\x00\x04\x00\x00\x00\x00\x00\x80\x3f\x00\x25\x01\x00\x00\x00\x00\x00\x00\x39\x01\x00"
      "\x00\x00\x00\x00\x00\x07\x00\x00\x00\x0c\x00\x00\x00\x00\x00\x80\x3e\x00\x00\x00\x3f\x00\x00\x80"
      "\x3f\x08\x00\x00\x00\x0c\x00\x00\x00\x00\x00\x00\x40\x00\x00\x80\x40\x00\x00\x00\x41",
      333);
  std::ofstream(dir / "deep.png", std::ios::binary) << rgb16;
  std::ofstream(dir / "grey.png", std::ios::binary) << grey;
  std::ofstream(dir / "luma.exr", std::ios::binary) << luma;
  Bitmap bm;
  std::string err;
  ASSERT_TRUE(bm.Load((dir / "deep.png").string(), err)) << err;
  ASSERT_EQ(bm.Width(), 2);
  // Exact equality shows that all 16 bits are kept; going through 8 bits would give 128 / 255
  // instead of 32768 / 65535.
  EXPECT_EQ(bm.GetPixel(0, 0), AColor(1.0f, 32768 / 65535.0f, 0.0f, 1.0f));
  EXPECT_EQ(bm.GetPixel(1, 0), AColor(0.0f, 0.0f, 1.0f, 1.0f));
  ASSERT_TRUE(bm.Load((dir / "grey.png").string(), err)) << err;
  // The sRGB decoding of 188, about 0.503. Treating an unmarked file as linear would give 0.737.
  const float mid = std::pow((188 / 255.0f + 0.055f) / 1.055f, 2.4f);
  EXPECT_EQ(bm.GetPixel(0, 0), AColor(0, 0, 0, 1));
  EXPECT_NEAR(bm.GetPixel(1, 0).r, mid, 1e-6f);
  EXPECT_EQ(bm.GetPixel(1, 0).g, bm.GetPixel(1, 0).r);
  EXPECT_EQ(bm.GetPixel(1, 0).b, bm.GetPixel(1, 0).r);
  ASSERT_TRUE(bm.Load((dir / "luma.exr").string(), err)) << err;
  // The size comes from the data window with both ends included, 7 - 5 + 1 = 3 by 8 - 7 + 1 = 2,
  // not from the 10 x 10 display window.
  ASSERT_EQ(bm.Width(), 3);
  ASSERT_EQ(bm.Height(), 2);
  EXPECT_EQ(bm.GetPixel(0, 0), AColor(0.25f, 0.25f, 0.25f, 1.0f));
  EXPECT_EQ(bm.GetPixel(2, 0), AColor(1.0f, 1.0f, 1.0f, 1.0f));
  EXPECT_EQ(bm.GetPixel(2, 1), AColor(8.0f, 8.0f, 8.0f, 1.0f));
  EXPECT_FALSE(bm.HasDepth());
}

// A refused file must leave the target bitmap's size and pixels alone, so callers can go on using
// what they had.
TEST_F(BitmapIOTest, MalformedFilesAreRefusedAndLeaveTheBitmap) {
  Bitmap good = TestImage();
  std::string err;
  ASSERT_TRUE(good.Save((dir / "good.hdr").string(), err)) << err;
  ASSERT_TRUE(good.Save((dir / "good.png").string(), err)) << err;
  ASSERT_TRUE(good.Save((dir / "good.exr").string(), err)) << err;
  std::string hdr = ReadAll(dir / "good.hdr"), png = ReadAll(dir / "good.png"), exr = ReadAll(dir / "good.exr");
  // The header announces a row of 8 pixels, and the run-length data after it runs past that width.
  // The reader has to stop at the row's end rather than write beyond it.
  const std::string badRle = "#?RADIANCE\n\n-Y 1 +X 8\n" + std::string("\x02\x02\x00\x08\x85\x01\x04", 7);
  // Each case pairs a file's bytes with a fragment of the expected error. The extension picks the
  // reader, so HDR bytes named notpng.png must fail as PNG. huge.hdr carries no pixels, yet the
  // error must be about size: the 10^10 pixels its header claims are rejected before data is read.
  struct {
    const char* file;
    std::string bytes;
    const char* message;
  } cases[] = {
      {"truncated.hdr", hdr.substr(0, hdr.size() - 20), "truncated or corrupt"},
      {"nomagic.hdr", "P6\n1 1\n255\n", "not a Radiance"},
      {"xyze.hdr", "#?RADIANCE\nFORMAT=32-bit_rle_xyze\n\n-Y 1 +X 1\nabcd", "unsupported pixel format"},
      {"sideways.hdr", "#?RADIANCE\n\n+X 1 -Y 1\nabcd", "resolution line"},
      {"huge.hdr", "#?RADIANCE\n\n-Y 100000 +X 100000\n", "too large"},
      {"longline.hdr", "#?RADIANCE\n" + std::string(100000, 'x'), "header"},
      {"overrun.hdr", badRle, "truncated or corrupt"},
      {"truncated.png", png.substr(0, png.size() / 2), ""},
      {"notpng.png", hdr, "not a PNG"},
      {"truncated.exr", exr.substr(0, exr.size() / 2), ""},
      {"empty.exr", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    std::ofstream(dir / c.file, std::ios::binary) << c.bytes;
    Bitmap bm(2, 2);
    // A recognisable colour, different from a fresh bitmap's, so that a partial overwrite shows.
    bm.Fill(AColor(0.25f, 0.5f, 0.75f, 1.0f));
    err.clear();
    EXPECT_FALSE(bm.Load((dir / c.file).string(), err));
    EXPECT_NE(err.find(c.file), std::string::npos) << err;
    EXPECT_NE(err.find(c.message), std::string::npos) << err;
    EXPECT_EQ(bm.Width(), 2);
    EXPECT_EQ(bm.GetPixel(1, 1), AColor(0.25f, 0.5f, 0.75f, 1.0f));
  }
  Bitmap bm;
  EXPECT_FALSE(bm.Load((dir / "missing.png").string(), err));
  EXPECT_NE(err.find("no such file"), std::string::npos) << err;
}

TEST_F(BitmapIOTest, FormatFollowsTheExtension) {
  Bitmap bm = TestImage();
  std::string err;
  ASSERT_TRUE(bm.Save((dir / "x.PNG").string(), err)) << err;
  ASSERT_TRUE(bm.Save((dir / "x.Exr").string(), err)) << err;
  ASSERT_TRUE(bm.Save((dir / "x.hdr").string(), err)) << err;
  // The first byte of a PNG signature is not a letter; the name follows it.
  EXPECT_EQ(ReadAll(dir / "x.PNG").substr(1, 3), "PNG");
  EXPECT_EQ(ReadAll(dir / "x.Exr").substr(0, 4), std::string("\x76\x2f\x31\x01", 4));
  EXPECT_EQ(ReadAll(dir / "x.hdr").substr(0, 10), "#?RADIANCE");
  // The forcing variants ignore the extension.
  ASSERT_TRUE(bm.SaveHDR((dir / "radiance.pic").string(), err)) << err;
  EXPECT_EQ(ReadAll(dir / "radiance.pic").substr(0, 10), "#?RADIANCE");

  // Only the last extension counts, so x.png.txt is unknown, and so is a name without any
  // extension.
  for (const char* name : {"x.bmp", "x", "x.png.txt", "x.jpg"}) {
    err.clear();
    EXPECT_FALSE(bm.Save((dir / name).string(), err)) << name;
    EXPECT_NE(err.find("unknown image format"), std::string::npos) << err;
    // The format is rejected before the target is created.
    EXPECT_FALSE(fs::exists(dir / name)) << name;
  }
  // The dot belongs to a directory name, so it does not start an extension.
  EXPECT_EQ(ImageFormatFromPath("/a.b/c"), ImageFormat::Unknown);
  EXPECT_EQ(ImageFormatFromPath("c.HDR"), ImageFormat::HDR);
  // A default-constructed bitmap has no pixels and is refused, even though the extension is valid.
  EXPECT_FALSE(Bitmap().Save((dir / "empty.png").string(), err));
  EXPECT_NE(err.find("empty"), std::string::npos);
  // Besides the four good saves, nothing may remain of the refused ones.
  EXPECT_EQ(Entries(), (std::vector<std::string>{"radiance.pic", "x.Exr", "x.PNG", "x.hdr"}));
}

// Restores the file-size limit and the SIGXFSZ disposition of the test process.
class FileSizeLimit {
 public:
  // Lowers only the soft limit; the hard limit stays, so the destructor can raise it again without
  // privileges. SIGXFSZ must be ignored before the limit applies, because its default action ends
  // the process; ignored, the write fails with an error the writer can report.
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &m_Old);
    m_OldHandler = signal(SIGXFSZ, SIG_IGN);
    rlimit lim = m_Old;
    lim.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &lim);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &m_Old);
    signal(SIGXFSZ, m_OldHandler);
  }

 private:
  rlimit m_Old{};
  sighandler_t m_OldHandler;
};

// An image that cannot be written in full must not replace the previous one, in any of the three
// formats.
TEST_F(BitmapIOTest, AFailedSaveLeavesTheEarlierFile) {
  Bitmap small = TestImage(), big = NoiseImage(128, 128);
  // Without run-length coding the HDR file has a known size, 128 * 128 * 4 = 65536 bytes and a
  // header, far above the limit.
  BitmapWriteOptions flat;
  flat.hdrRle = false;
  for (const char* name : {"keep.png", "keep.exr", "keep.hdr"}) {
    SCOPED_TRACE(name);
    std::string err;
    ASSERT_TRUE(small.Save((dir / name).string(), err)) << err;
    const std::string before = ReadAll(dir / name);
    // The earlier file has to fit under the limit, so that the failure below comes from the large
    // image alone.
    ASSERT_LT(before.size(), 4096u);
    {
      // Writing more than 4 KB fails part way through, as on a full disk.
      FileSizeLimit limit(4096);
      EXPECT_FALSE(big.Save((dir / name).string(), err, flat));
    }
    // The block has ended, so the limit is lifted before anything else is written by the test
    // process.
    EXPECT_NE(err.find(name), std::string::npos) << err;
    EXPECT_EQ(ReadAll(dir / name), before);
    Bitmap back;
    EXPECT_TRUE(back.Load((dir / name).string(), err)) << err;
  }
  EXPECT_EQ(Entries(), (std::vector<std::string>{"keep.exr", "keep.hdr", "keep.png"}));

  std::string err;
  // Missing parent directories are reported, not created.
  EXPECT_FALSE(small.Save((dir / "no" / "such" / "dir.png").string(), err));
  EXPECT_NE(err.find("No such file"), std::string::npos) << err;
  // A directory that bears the target's name must neither be replaced nor removed.
  fs::create_directories(dir / "folder.png");
  EXPECT_FALSE(small.Save((dir / "folder.png").string(), err));
  EXPECT_NE(err.find("directory"), std::string::npos) << err;
  EXPECT_TRUE(fs::is_directory(dir / "folder.png"));
  if (::geteuid() != 0) {  // the superuser writes anywhere
    fs::create_directories(dir / "locked");
    // Reading and entering stay allowed but creating entries does not, which makes the save fail
    // on permissions.
    fs::permissions(dir / "locked", fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_FALSE(small.Save((dir / "locked" / "a.png").string(), err));
    EXPECT_NE(err.find("Permission denied"), std::string::npos) << err;
    // Gives the rights back so that TearDown can delete the directory.
    fs::permissions(dir / "locked", fs::perms::owner_all);
  }
}

// Saving over an existing image keeps its access rights and writes through a symbolic link instead
// of replacing the link with a file.
TEST_F(BitmapIOTest, ReplacingKeepsModeAndSymbolicLinks) {
  Bitmap a = TestImage(), b = TestImage(20, 3);
  std::string err;
  ASSERT_TRUE(a.Save((dir / "img.exr").string(), err)) << err;
  fs::permissions(dir / "img.exr", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  // The link's target is relative, so it is resolved against the link's own directory, not the
  // current one.
  fs::create_symlink("img.exr", dir / "link.exr");
  ASSERT_TRUE(b.Save((dir / "link.exr").string(), err)) << err;
  EXPECT_TRUE(fs::is_symlink(dir / "link.exr"));
  Bitmap back;
  ASSERT_TRUE(back.Load((dir / "img.exr").string(), err)) << err;
  // Width 20 belongs to the second image, so the data saved through the link reached the file
  // behind it.
  EXPECT_EQ(back.Width(), 20);
  EXPECT_EQ(fs::status(dir / "img.exr").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(Entries(), (std::vector<std::string>{"img.exr", "link.exr"}));
}

TEST(BitmapTest, SixteenBitPixelsAndRowRefreshes) {
  Bitmap bm(4, 3);
  const Color64 row[5] = {{65535, 0, 32768, 65535}, {0, 65535, 0, 0}, {1, 2, 3, 4}, {9, 9, 9, 9}, {7, 7, 7, 7}};
  // Five pixels from column 1 of a bitmap 4 wide: only columns 1 to 3 fit, and the count returned
  // is what was written.
  EXPECT_EQ(bm.PutPixels(1, 2, 5, row), 3);  // clipped at the right edge
  // Row 3 lies below the last row, 2, so nothing is written.
  EXPECT_EQ(bm.PutPixels(0, 3, 1, row), 0);
  EXPECT_EQ(bm.GetPixel(1, 2), AColor(1.0f, 0.0f, 32768 / 65535.0f, 1.0f));
  EXPECT_EQ(bm.GetPixel(0, 2), AColor(0, 0, 0, 0));
  Color64 out[4];
  EXPECT_EQ(bm.GetPixels(0, 2, 4, out), 4);
  EXPECT_EQ(out[1].b, 32768);
  // Column 3 holds the third source pixel, since writing began at column 1. Its small values 1 to
  // 4 show that 16-bit data comes back unchanged.
  EXPECT_EQ(out[3].a, 4);
  // Conversion to 16 bits saturates: infinity gives 65535, negative values give 0, and NaN gives 0
  // as well.
  bm.SetPixel(0, 0, AColor(INFINITY, -1.0f, 0.5f, NAN));
  bm.GetPixels(0, 0, 1, out);
  EXPECT_EQ(out[0].r, 65535);
  EXPECT_EQ(out[0].g, 0);
  EXPECT_EQ(out[0].a, 0);

  std::vector<std::array<int, 3>> calls;
  // The observer receives a first and last row and a progress line. A line of -1 means none, and a
  // last row before the first means that no rows changed.
  bm.SetObserver([&](int first, int last, int line) { calls.push_back({first, last, line}); });
  // Rows are clipped to the 3 there are: -5 to 1 becomes 0 to 1, and 2 to 10 becomes 2 to 2. A
  // window wholly outside makes no call.
  bm.RefreshWindow(-5, 1);
  bm.RefreshWindow(2, 10);
  bm.RefreshWindow(3, 9);  // nothing left of it
  bm.ShowProgressLine(1);
  // A line outside the image still makes a call, with -1.
  bm.ShowProgressLine(7);
  EXPECT_EQ(calls, (std::vector<std::array<int, 3>>{{0, 1, -1}, {2, 2, -1}, {0, -1, 1}, {0, -1, -1}}));
}

// Channels exist only once created. Before that, writes are dropped and reads give the defaults: 0
// for the IDs, kFarDepth for depth.
TEST(BitmapTest, ExtraChannelsOfARender) {
  Bitmap bm(5, 4);
  EXPECT_EQ(bm.ChannelsPresent(), 0u);
  bm.SetMtlID(1, 1, 7);  // no channel: ignored
  EXPECT_EQ(bm.GetMtlID(1, 1), 0);
  EXPECT_EQ(bm.GetDepth(1, 1), Bitmap::kFarDepth);
  bm.CreateChannels(BMM_CHAN_Z | BMM_CHAN_MTL_ID | BMM_CHAN_NODE_ID);
  EXPECT_EQ(bm.ChannelsPresent(), BMM_CHAN_Z | BMM_CHAN_MTL_ID | BMM_CHAN_NODE_ID);
  bm.SetDepth(1, 1, 12.5f);
  bm.SetMtlID(1, 1, 7);
  // 65000 does not fit a signed 16-bit number, so the ID must be kept in an unsigned or wider
  // type.
  bm.SetNodeID(1, 1, 65000);
  // Column 5 is one past the edge; the write is ignored and the read below gives 0.
  bm.SetNodeID(5, 1, 3);  // outside
  EXPECT_EQ(bm.GetDepth(1, 1), 12.5f);
  EXPECT_EQ(bm.GetMtlID(1, 1), 7);
  EXPECT_EQ(bm.GetNodeID(1, 1), 65000);
  EXPECT_EQ(bm.GetNodeID(5, 1), 0);
  bm.CreateChannels(BMM_CHAN_Z);  // already there: kept
  EXPECT_EQ(bm.GetDepth(1, 1), 12.5f);
  // Resets the channels of one pixel to their defaults but keeps the channels themselves.
  bm.ClearChannels(1, 1);
  EXPECT_EQ(bm.GetDepth(1, 1), Bitmap::kFarDepth);
  EXPECT_EQ(bm.GetMtlID(1, 1) + bm.GetNodeID(1, 1), 0);
  bm.SetMtlID(0, 0, 2);
  // Resizing keeps the set of channels but not their contents, so the ID set just before is gone,
  // even though pixel (0, 0) exists in both sizes.
  ASSERT_TRUE(bm.Resize(3, 3));
  EXPECT_EQ(bm.ChannelsPresent(), BMM_CHAN_Z | BMM_CHAN_MTL_ID | BMM_CHAN_NODE_ID);
  EXPECT_EQ(bm.GetMtlID(0, 0), 0);
  EXPECT_EQ(bm.GetDepth(2, 2), Bitmap::kFarDepth);
  bm.DeleteChannels(BMM_CHAN_MTL_ID);
  EXPECT_EQ(bm.ChannelsPresent(), BMM_CHAN_Z | BMM_CHAN_NODE_ID);
  // A size of zero is refused and the bitmap keeps its 3 x 3 pixels.
  EXPECT_FALSE(bm.Resize(0, 3));
  EXPECT_EQ(bm.Width(), 3);
}

TEST_F(BitmapIOTest, OpenExrCarriesTheDepth) {
  Bitmap bm = TestImage();
  bm.EnableDepth(true);
  bm.SetDepth(3, 2, 41.25f);
  // The last pixel of the 13 x 7 image, which catches a depth row or column lost at the edge.
  bm.SetDepth(12, 6, 0.5f);
  std::string err;
  ASSERT_TRUE(bm.Save((dir / "z.exr").string(), err)) << err;
  ASSERT_TRUE(bm.Save((dir / "z.png").string(), err)) << err;
  Bitmap back;
  ASSERT_TRUE(back.Load((dir / "z.exr").string(), err)) << err;
  ASSERT_TRUE(back.HasDepth());
  EXPECT_EQ(back.GetDepth(3, 2), 41.25f);
  EXPECT_EQ(back.GetDepth(12, 6), 0.5f);
  // Pixels whose depth was never set must come back as kFarDepth, not as 0, which would be the
  // nearest distance.
  EXPECT_EQ(back.GetDepth(0, 0), Bitmap::kFarDepth);
  // Loaded into the bitmap that has just held a depth channel: the PNG has none, so the old one
  // must not survive.
  ASSERT_TRUE(back.Load((dir / "z.png").string(), err)) << err;
  EXPECT_FALSE(back.HasDepth());
}

}  // namespace
