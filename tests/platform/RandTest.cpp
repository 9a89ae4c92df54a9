#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "platform/Orv_Rand.h"

namespace {

// Any seed: these tests hold for every one.
constexpr unsigned int kSeed = 420;

}  // namespace

TEST(OrvRand, MatchesTheClassicCRunTimeSequence) {
  // The well-known first draws of the C run time's generator for seeds 1 and 0.
  Orv_SRand(1);
  EXPECT_EQ(Orv_Rand(), 41);
  EXPECT_EQ(Orv_Rand(), 18467);
  EXPECT_EQ(Orv_Rand(), 6334);
  EXPECT_EQ(Orv_Rand(), 26500);
  Orv_SRand(0);
  EXPECT_EQ(Orv_Rand(), 38);
  EXPECT_EQ(Orv_Rand(), 7719);
}

TEST(OrvRand, ReseedingRepeatsTheSequenceAndStaysInRange) {
  Orv_SRand(kSeed);
  std::vector<int> first;
  for (int i = 0; i < 1000; ++i) first.push_back(Orv_Rand());
  for (int v : first) {
    EXPECT_GE(v, 0);
    EXPECT_LE(v, ORV_RAND_MAX);
  }
  Orv_SRand(kSeed);
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(Orv_Rand(), first[i]) << i;
}

TEST(OrvRand, SeedOnOneThreadHoldsForDrawsOnAnother) {
  Orv_SRand(kSeed);
  int expected = Orv_Rand();
  Orv_SRand(kSeed);
  int drawn = -1;
  std::thread([&] { drawn = Orv_Rand(); }).join();
  EXPECT_EQ(drawn, expected);
}
