/*
 * Intersects intervals in place, both with their own type and with the host's Interval, and checks
 * that a disjoint intersection reports empty. Both ends belong to an interval, so 10..20 contains
 * 20 but not 21.
 */
#include <gtest/gtest.h>

#include "foundation/ORV_Interval.h"

TEST(OrvInterval, NarrowingIntersects) {
  ORV_Interval valid(0, 4800);
  valid &= ORV_Interval(-100, 3200);
  EXPECT_EQ(valid, ORV_Interval(0, 3200));
  valid &= Interval(160, TIME_PosInfinity);
  EXPECT_EQ(valid.m_Start, 160);
  EXPECT_EQ(valid.m_End, 3200);
  EXPECT_FALSE(valid.IsEmpty());
  valid &= ORV_Interval(4000, 5000);
  EXPECT_TRUE(valid.IsEmpty());
}

TEST(OrvInterval, HostConversion) {
  const ORV_Interval a(FOREVER());
  EXPECT_EQ(a.m_Start, TIME_NegInfinity);
  EXPECT_EQ(a.m_End, TIME_PosInfinity);
  EXPECT_TRUE(ORV_Interval(10, 20).ToHost() == Interval(10, 20));
  EXPECT_TRUE(ORV_Interval(10, 20).Contains(20));
  EXPECT_FALSE(ORV_Interval(10, 20).Contains(21));
}
