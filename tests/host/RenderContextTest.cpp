#include <gtest/gtest.h>

#include "host/RenderGlobalContext.h"

namespace {

// Every point along the ray through a screen point projects back onto that
// screen point, in both projections, and a parallel ray starts under it.
TEST(RenderGlobalContextTest, RaysThroughScreenPointsProjectBack) {
  for (int proj : {PROJ_PERSPECTIVE, PROJ_PARALLEL}) {
    SCOPED_TRACE(proj);
    RenderGlobalContext rgc;
    rgc.devWidth = 320;
    rgc.devHeight = 200;
    rgc.devAspect = 1.25f;
    rgc.SetupProjection(proj, proj == PROJ_PERSPECTIVE ? 0.9f : 400.0f);
    if (proj == PROJ_PERSPECTIVE) {
      EXPECT_FLOAT_EQ(rgc.fov, 0.9f);
    }
    for (Point2 s : {Point2(0.5f, 0.5f), Point2(160, 100), Point2(319.5f, 12.25f), Point2(33, 199)}) {
      Point3 o = rgc.RayOrigin(s), d = rgc.RayDirection(s);
      EXPECT_NEAR(d.Length(), 1.0f, 1e-5f);
      EXPECT_LT(d.z, 0.0f);  // the camera looks down -Z
      for (float t : {1.0f, 35.0f, 900.0f}) {
        Point2 back = rgc.MapToScreen(o + d * t);
        EXPECT_NEAR(back.x, s.x, 2e-3f) << t;
        EXPECT_NEAR(back.y, s.y, 2e-3f) << t;
      }
    }
  }
  RenderGlobalContext flat;
  flat.devWidth = 400;
  flat.devHeight = 300;
  flat.SetupProjection(PROJ_PARALLEL, 200.0f);  // two pixels a unit
  Point3 o = flat.RayOrigin(Point2(210, 140));
  EXPECT_NEAR(o.x, 5.0f, 1e-5f);
  EXPECT_NEAR(o.y, 5.0f, 1e-5f);  // above the centre: screen y runs down
  EXPECT_EQ(flat.RayOrigin(Point2(210, 140)).z, 0.0f);
}

}  // namespace
