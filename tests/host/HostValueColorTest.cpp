// The host's RGB <-> HSV conversions.

#include <gtest/gtest.h>

#include "host/Color.h"

namespace {

// HSV travels in a Color: r is the hue as a fraction of a full turn, g the saturation, b the
// value. The table runs both ways, so greys must give hue 0 and saturation 0. For {0.5, 0.25,
// 0.25} the value is the largest channel, 0.5, and the saturation (0.5 - 0.25) / 0.5 = 0.5.
TEST(HostColorHsvTest, PrimariesAndGreys) {
  struct Case {
    Color rgb, hsv;
  } cases[] = {
      {{1, 0, 0}, {0, 1, 1}},
      {{1, 1, 0}, {1 / 6.0f, 1, 1}},
      {{0, 1, 0}, {2 / 6.0f, 1, 1}},
      {{0, 1, 1}, {3 / 6.0f, 1, 1}},
      {{0, 0, 1}, {4 / 6.0f, 1, 1}},
      {{1, 0, 1}, {5 / 6.0f, 1, 1}},
      {{0.5f, 0.25f, 0.25f}, {0, 0.5f, 0.5f}},
      {{0, 0, 0}, {0, 0, 0}},
      {{0.4f, 0.4f, 0.4f}, {0, 0, 0.4f}},
  };
  for (const Case& c : cases) {
    Color hsv = RGBtoHSV(c.rgb);
    EXPECT_NEAR(c.hsv.r, hsv.r, 1e-6f);
    EXPECT_NEAR(c.hsv.g, hsv.g, 1e-6f);
    EXPECT_NEAR(c.hsv.b, hsv.b, 1e-6f);
    Color rgb = HSVtoRGB(c.hsv);
    EXPECT_NEAR(c.rgb.r, rgb.r, 1e-6f);
    EXPECT_NEAR(c.rgb.g, rgb.g, 1e-6f);
    EXPECT_NEAR(c.rgb.b, rgb.b, 1e-6f);
  }
}

TEST(HostColorHsvTest, RoundTripOverTheColourCube) {
  const int n = 12;
  for (int r = 0; r <= n; ++r)
    for (int g = 0; g <= n; ++g)
      for (int b = 0; b <= n; ++b) {
        Color c(float(r) / n, float(g) / n, float(b) / n);
        Color hsv = RGBtoHSV(c);
        ASSERT_GE(hsv.r, 0.0f);
        ASSERT_LT(hsv.r, 1.0f);
        Color back = HSVtoRGB(hsv);
        ASSERT_NEAR(c.r, back.r, 1e-5f) << r << " " << g << " " << b;
        ASSERT_NEAR(c.g, back.g, 1e-5f) << r << " " << g << " " << b;
        ASSERT_NEAR(c.b, back.b, 1e-5f) << r << " " << g << " " << b;
      }
}

TEST(HostColorHsvTest, HueStaysBelowOneForReddishMagenta) {
  // Hue just below 1 must not round up to 1.
  Color hsv = RGBtoHSV({1, 0, 1e-8f});
  EXPECT_GE(hsv.r, 0.0f);
  EXPECT_LT(hsv.r, 1.0f);
}

TEST(HostColorHsvTest, HueOutsideTheUnitRangeWraps) {
  // 4/3 and -2/3 are 1/3 moved by one whole turn up and down, so all three must give green.
  Color a = HSVtoRGB({1.0f / 3.0f, 1, 1});
  for (float h : {4.0f / 3.0f, -2.0f / 3.0f}) {
    Color b = HSVtoRGB({h, 1, 1});
    EXPECT_NEAR(a.r, b.r, 1e-5f);
    EXPECT_NEAR(a.g, b.g, 1e-5f);
    EXPECT_NEAR(a.b, b.b, 1e-5f);
  }
  Color red = HSVtoRGB({1.0f, 1, 1});
  EXPECT_NEAR(1.0f, red.r, 1e-6f);
  EXPECT_NEAR(0.0f, red.g, 1e-6f);
}

}  // namespace
