// The host's Box3 and Interval value types.

#include <gtest/gtest.h>

#include "host/Box3.h"
#include "host/Interval.h"

namespace {

TEST(HostBox3Test, EmptyUntilAPointIsAdded) {
  Box3 b;
  EXPECT_TRUE(b.IsEmpty());
  // An empty box reports zero width, so IsEmpty is what tells it from a box around a single point.
  EXPECT_EQ(Point3(), b.Width());
  EXPECT_FALSE(b.Contains({0, 0, 0}));
  b += Point3(1, 2, 3);
  EXPECT_FALSE(b.IsEmpty());
  EXPECT_EQ(Point3(1, 2, 3), b.Min());
  EXPECT_EQ(Point3(1, 2, 3), b.Max());
  EXPECT_TRUE(b.Contains({1, 2, 3}));
  // Each axis grows by itself: x reaches down to -1, y up to 4 and z down to 0.
  b += Point3(-1, 4, 0);
  EXPECT_EQ(Point3(-1, 2, 0), b.Min());
  EXPECT_EQ(Point3(1, 4, 3), b.Max());
  EXPECT_EQ(Point3(0, 3, 1.5f), b.Center());
  EXPECT_EQ(Point3(2, 2, 3), b.Width());
  b.Init();
  EXPECT_TRUE(b.IsEmpty());
}

// An empty box changes nothing when added, and takes on the other box's bounds when added to.
TEST(HostBox3Test, UnionSkipsEmptyBoxes) {
  Box3 a({0, 0, 0}, {1, 1, 1});
  a += Box3();
  EXPECT_EQ(Point3(0, 0, 0), a.Min());
  EXPECT_EQ(Point3(1, 1, 1), a.Max());
  Box3 e;
  e += a;
  EXPECT_EQ(Point3(0, 0, 0), e.Min());
  EXPECT_EQ(Point3(1, 1, 1), e.Max());
  a += Box3({2, -1, 0.5f}, {3, 0, 0.5f});
  EXPECT_EQ(Point3(0, -1, 0), a.Min());
  EXPECT_EQ(Point3(3, 1, 1), a.Max());
}

// A new interval is empty until set, and both ends count as inside, even the infinite ones.
TEST(HostIntervalTest, EmptyInfiniteAndInstant) {
  Interval never;
  EXPECT_TRUE(never.Empty());
  EXPECT_FALSE(never.InInterval(0));
  EXPECT_TRUE(NEVER().Empty());
  Interval forever = FOREVER();
  EXPECT_FALSE(forever.Empty());
  EXPECT_TRUE(forever.InInterval(TIME_NegInfinity));
  EXPECT_TRUE(forever.InInterval(TIME_PosInfinity));
  Interval instant;
  instant.SetInstant(160);
  EXPECT_TRUE(instant.InInterval(160));
  EXPECT_FALSE(instant.InInterval(161));
  instant.SetEmpty();
  EXPECT_TRUE(instant.Empty());
  instant.SetInfinite();
  EXPECT_TRUE(instant == FOREVER());
}

// Intersection keeps the later start and the earlier end, so 0 to 100 with 50 to 200 gives 50 to
// 100.
TEST(HostIntervalTest, IntersectionNarrowsAndCanEmpty) {
  Interval a(0, 100);
  a &= Interval(50, 200);
  EXPECT_EQ(50, a.Start());
  EXPECT_EQ(100, a.End());
  a &= FOREVER();
  EXPECT_TRUE(a == Interval(50, 100));
  a &= Interval(150, 300);
  EXPECT_TRUE(a.Empty());
  // 120 lies in the gap between the end at 100 and the start at 150, so an emptied interval must
  // not report it as inside.
  EXPECT_FALSE(a.InInterval(120));
}

}  // namespace
