/*
 * Checks a four-byte colour whose three mantissas share one exponent. Packing takes the exponent
 * from the largest channel, scales the channels by a common factor and cuts off the fraction;
 * unpacking adds half a step to each mantissa and scales back. Exponent 0 stands for black.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include "foundation/ORV_PackedColor.h"

namespace {

struct Bytes {
  int r, g, b, e;
};

void ExpectBytes(const ORV_PackedColor& p, const Bytes& b) {
  EXPECT_EQ(p.m_R, b.r);
  EXPECT_EQ(p.m_G, b.g);
  EXPECT_EQ(p.m_B, b.b);
  EXPECT_EQ(p.m_Exponent, b.e);
}

TEST(PackedColorTest, DefaultIsFourZeroBytesInChannelOrder) {
  ORV_PackedColor p;
  unsigned char raw[4];
  std::memcpy(raw, &p, 4);
  EXPECT_EQ(raw[0] | raw[1] | raw[2] | raw[3], 0);
  p = ORV_PackedColor(1, 2, 3, 4);
  std::memcpy(raw, &p, 4);
  EXPECT_EQ(raw[0], 1);  // red mantissa, green, blue, then the exponent
  EXPECT_EQ(raw[1], 2);
  EXPECT_EQ(raw[2], 3);
  EXPECT_EQ(raw[3], 4);
}

TEST(PackedColorTest, PackCases) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // For (0, 3, 1) the largest channel gives exponent 2, stored as 128 + 2 = 130. The factor is 256
  // / 4 = 64, so the mantissas are 192 and 64.
  struct Case {
    ORV_Color3 in;
    Bytes out;
  } cases[] = {
      {{0, 0, 0}, {0, 0, 0, 0}},
      {{1e-7f, 0, 0}, {0, 0, 0, 0}},  // below 1e-6: black
      {{9.9e-7f, 5e-7f, 0}, {0, 0, 0, 0}},
      {{1, 1, 1}, {128, 128, 128, 129}},  // 1 = 0.5 * 2^1, s = 128
      {{1, 0.5f, 0.25f}, {128, 64, 32, 129}},
      {{0.75f, 0, 0}, {192, 0, 0, 128}},
      {{0, 3, 1}, {0, 192, 64, 130}},  // 3 = 0.75 * 2^2, s = 64
      {{0.999f, 0.999f, 0.001f}, {255, 255, 0, 128}},
      {{1e-6f, 0, 0}, {134, 0, 0, 109}},  // 1e-6 = 0.524 * 2^-19
      {{-1, 1, 0}, {0, 128, 0, 129}},     // negative channels pack as 0
      {{nan, 1, 0}, {0, 128, 0, 129}},    // NaN channels pack as 0
      {{inf, 1, 0}, {255, 0, 0, 255}},    // saturates instead of wrapping
      {{1e38f, 0, 0}, {150, 0, 0, 255}},  // 1e38 = 0.588 * 2^127
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.in.r << " " << k.in.g << " " << k.in.b);
    ExpectBytes(Orv_PackColor(k.in), k.out);
    // Starting from nonzero bytes shows that the assignment overwrites all four, even for black.
    ORV_PackedColor p(9, 9, 9, 9);
    p = k.in;
    ExpectBytes(p, k.out);
    ExpectBytes(ORV_PackedColor(k.in), k.out);
  }
}

TEST(PackedColorTest, UnpackCases) {
  // The added half step applies to a zero mantissa too, so at exponent 136 it unpacks to 0.5
  // rather than 0.
  struct Case {
    ORV_PackedColor in;
    ORV_Color3 out;
  } cases[] = {
      {{0, 0, 0, 0}, {0, 0, 0}},
      {{200, 17, 3, 0}, {0, 0, 0}},                                        // exponent 0 is black
      {{128, 128, 128, 129}, {128.5f / 128, 128.5f / 128, 128.5f / 128}},  // about 1.0039
      {{128, 64, 32, 129}, {128.5f / 128, 64.5f / 128, 32.5f / 128}},
      {{255, 0, 1, 136}, {255.5f, 0.5f, 1.5f}},  // f = 2^8 / 256 = 1
  };
  for (const Case& k : cases) {
    const ORV_Color3 a = Orv_UnpackColor(k.in);
    const ORV_Color3 b = k.in;
    EXPECT_EQ(a, k.out) << int(k.in.m_R) << " " << int(k.in.m_Exponent);
    EXPECT_EQ(b, k.out);
  }
  EXPECT_NEAR(Orv_UnpackColor(Orv_PackColor({1, 1, 1})).r, 1.0039f, 1e-4f);
}

TEST(PackedColorTest, RoundTripIsWithinOne256thOfLargestChannel) {
  std::mt19937 gen(7);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  std::uniform_real_distribution<float> exponent(-18.0f, 30.0f);
  for (int i = 0; i < 20000; ++i) {
    const float scale = std::exp2(exponent(gen));
    const ORV_Color3 c(unit(gen) * scale, unit(gen) * scale, unit(gen) * scale);
    const float v = c.Max();
    // Colours below the threshold pack to black, where an error bound relative to v does not hold.
    if (v < 1e-6f) continue;
    const ORV_Color3 d = Orv_PackColor(c);
    // The half step is at most v / 256, reached when v is a power of two: 1 unpacks to 1 + 1/256.
    for (int k = 0; k < 3; ++k) ASSERT_LE(std::fabs(d[k] - c[k]), v / 256.0f) << i << " channel " << k;
    // The largest channel always uses the top half of the mantissa range.
    const ORV_PackedColor p(c);
    ASSERT_GE(std::max(p.m_R, std::max(p.m_G, p.m_B)), 128);
  }
}

}  // namespace
