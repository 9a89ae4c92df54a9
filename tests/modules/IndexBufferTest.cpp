// The item buffer and scan conversion: nearest element per pixel, coverage.

#include <gtest/gtest.h>

#include "modules/ORV_HemicubeDistribution.h"
#include "modules/ORV_IndexBuffer.h"
#include "modules/ORV_ScanPolygon.h"

TEST(IndexBuffer, ClearMarksEveryPixelEmptyAndFar) {
  ORV_IndexBuffer b;
  ASSERT_TRUE(b.CreateBuffer(7, 3));
  b.Clear(0xFF);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 7; ++x) {
      EXPECT_EQ(b.GetElement(x, y), -1);
      EXPECT_EQ(b.GetDepth(x, y), 1e10f);
    }
  b.Plot(8, 5, 0.5f);
  EXPECT_EQ(b.GetElement(1, 1), 5);
  b.Plot(8, 6, 0.5f);  // equal depth: the first keeps the pixel
  EXPECT_EQ(b.GetElement(1, 1), 5);
  b.Plot(8, 7, 0.25f);
  EXPECT_EQ(b.GetElement(1, 1), 7);
}

TEST(IndexBuffer, ClearOfTheFirstRowsLeavesTheOthers) {
  ORV_IndexBuffer b;
  ASSERT_TRUE(b.CreateBuffer(3, 3));
  b.Clear(0xFF);
  for (size_t i = 0; i < 9; ++i) b.Plot(i, 4, 0.5f);
  b.Clear(0xFF, 2);
  EXPECT_EQ(b.GetElement(2, 1), -1);
  EXPECT_EQ(b.GetElement(0, 2), 4);
  EXPECT_EQ(b.GetDepth(0, 2), 0.5f);
  b.Clear(0x00, 7);  // more rows than there are: all of them
  EXPECT_EQ(b.GetElement(0, 2), 0);
}

TEST(IndexBuffer, RejectsImpossibleSizesAndReplacesBuffers) {
  ORV_IndexBuffer b;
  EXPECT_FALSE(b.CreateBuffer(0, 10));
  EXPECT_FALSE(b.CreateBuffer(10, -1));
  EXPECT_FALSE(b.IsAllocated());
  ASSERT_TRUE(b.CreateBuffer(4, 4));
  ASSERT_TRUE(b.CreateBuffer(2, 5));
  EXPECT_EQ(b.GetWidth(), 2);
  EXPECT_EQ(b.GetHeight(), 5);
  b.DestroyBuffer();
  EXPECT_FALSE(b.IsAllocated());
  b.Clear(0xFF);  // nothing to clear: no crash
}

namespace {

struct ScanFixture : ::testing::Test {
  void SetUp() override {
    w.SetResolution(100);
    ASSERT_TRUE(w.Init(nullptr));
    w.SetupFace(0);  // rows of the top face: all 100
    w.ClearFace();
  }
  // Screen-space square [x0, x1] x [y0, y1] at one depth, as two triangles.
  void Square(float x0, float x1, float y0, float y1, float depth, int element) {
    ORV_ScanPolygon p;
    p.Reset(element);
    p.AddVertex({x0, y0, depth});
    p.AddVertex({x1, y0, depth});
    p.AddVertex({x1, y1, depth});
    p.AddVertex({x0, y1, depth});
    w.ScanConvert(p);
  }
  int Count(int element) const {
    const ORV_IndexBuffer& b = w.GetItemBuffer();
    int n = 0;
    for (int y = 0; y < b.GetHeight(); ++y)
      for (int x = 0; x < b.GetWidth(); ++x) n += b.GetElement(x, y) == element;
    return n;
  }
  ORV_HemicubeDistribution w;
};

}  // namespace

TEST_F(ScanFixture, SquareCoversItsPixels) {
  Square(0.1f, 0.3f, 0.2f, 0.5f, 0.5f, 3);
  // Columns 10..29, rows 20..49.
  EXPECT_EQ(Count(3), 20 * 30);
  EXPECT_EQ(w.GetItemBuffer().GetElement(10, 20), 3);
  EXPECT_EQ(w.GetItemBuffer().GetElement(29, 49), 3);
  EXPECT_EQ(w.GetItemBuffer().GetElement(30, 49), -1);
  EXPECT_EQ(w.GetItemBuffer().GetElement(29, 50), -1);
}

TEST_F(ScanFixture, NearestElementKeepsThePixelInEitherDrawingOrder) {
  Square(0.0f, 0.6f, 0.0f, 0.6f, 0.9f, 1);   // far
  Square(0.3f, 1.0f, 0.3f, 1.0f, 0.5f, 2);   // near, drawn second
  Square(0.5f, 0.8f, 0.5f, 0.8f, 0.95f, 3);  // behind 2: hidden everywhere
  EXPECT_EQ(w.GetItemBuffer().GetElement(40, 40), 2);
  EXPECT_EQ(w.GetItemBuffer().GetElement(10, 10), 1);
  EXPECT_EQ(Count(3), 0);
  EXPECT_EQ(Count(2), 70 * 70);
  EXPECT_EQ(Count(1), 60 * 60 - 30 * 30);
}

TEST_F(ScanFixture, DepthIsInterpolatedAcrossTheRow) {
  // A plane sloping in depth from 0.2 at x = 0 to 0.8 at x = 1 and a flat one
  // at 0.5: each wins on its nearer half.
  ORV_ScanPolygon p;
  p.Reset(1);
  p.AddVertex({0.0f, 0.0f, 0.2f});
  p.AddVertex({1.0f, 0.0f, 0.8f});
  p.AddVertex({1.0f, 1.0f, 0.8f});
  p.AddVertex({0.0f, 1.0f, 0.2f});
  w.ScanConvert(p);
  Square(0.0f, 1.0f, 0.0f, 1.0f, 0.5f, 2);
  EXPECT_EQ(w.GetItemBuffer().GetElement(40, 50), 1);
  EXPECT_EQ(w.GetItemBuffer().GetElement(60, 50), 2);
  EXPECT_EQ(Count(1) + Count(2), 100 * 100);
}

TEST_F(ScanFixture, SideFaceDrawsOnlyTheRowsAboveTheTangentPlane) {
  w.SetupFace(1);
  w.ClearFace();
  Square(0.0f, 1.0f, 0.0f, 1.0f, 0.5f, 4);
  EXPECT_EQ(Count(4), 100 * 50);
}

TEST_F(ScanFixture, OutOfRangeCoordinatesStayInsideTheBuffer) {
  Square(-0.5f, 1.5f, -0.5f, 1.5f, 0.5f, 6);
  EXPECT_EQ(Count(6), 100 * 100);
  ORV_ScanPolygon nan;
  nan.Reset(7);
  nan.AddVertex({NAN, 0.5f, 0.5f});
  nan.AddVertex({0.5f, NAN, 0.5f});
  nan.AddVertex({0.7f, 0.9f, 0.5f});
  w.ScanConvert(nan);  // must not write outside the buffer
  EXPECT_EQ(Count(6) + Count(7), 100 * 100);
}

TEST_F(ScanFixture, PolygonOfTwoVerticesDrawsNothing) {
  ORV_ScanPolygon p;
  p.Reset(8);
  p.AddVertex({0.1f, 0.1f, 0.5f});
  p.AddVertex({0.9f, 0.9f, 0.5f});
  w.ScanConvert(p);
  EXPECT_EQ(Count(8), 0);
}
