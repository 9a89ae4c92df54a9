/*
 * Exercises the host's scene nodes, the render projection and the progress callback directly,
 * without a fixture. The node test works on the process-wide interface, so it resets the scene
 * both before and after; the other two use local objects and leave nothing behind.
 */
#include <gtest/gtest.h>

#include "host/INode.h"
#include "host/Interface.h"
#include "host/RendContext.h"
#include "host/RenderGlobalContext.h"
#include "host/StdMat.h"
#include "host/TriObject.h"

namespace {

TEST(SceneGraphTest, NodeStateAndSharedMaterials) {
  Interface* ip = GetCOREInterface();
  ip->Reset();
  auto* mtl = new StdMat;
  INode* a = ip->CreateObjectNode(CreateNewTriObject(), "A");
  INode* b = ip->CreateObjectNode(CreateNewTriObject(), "B");
  a->SetMtl(mtl);
  b->SetMtl(mtl);
  EXPECT_EQ(mtl->RefCount(), 2);
  a->SetMtl(mtl);  // the same again: still two holders
  EXPECT_EQ(mtl->RefCount(), 2);
  // Deleting the node gives up its hold on the material, which lives on through b.
  ip->DeleteNode(a);
  EXPECT_EQ(mtl->RefCount(), 1);
  EXPECT_EQ(b->GetMtl(), mtl);

  EXPECT_EQ(b->IsHidden(), 0);
  b->Hide(true);
  EXPECT_EQ(b->IsHidden(1), 1);
  // A negative visibility is stored as given, not clamped to 0.
  b->SetVisibility(-0.1f);
  EXPECT_LT(b->GetVisibility(0), 0.0f);
  b->SetWireColor(WireColorRGB(10, 20, 30));
  EXPECT_EQ(WireRed(b->GetWireColor()), 10);
  EXPECT_EQ(WireGreen(b->GetWireColor()), 20);
  EXPECT_EQ(WireBlue(b->GetWireColor()), 30);

  // Children follow their parent; a cycle is refused.
  INode* c = ip->CreateObjectNode(nullptr, "C");
  b->AttachChild(c);
  // b is already the parent of c, so this would close a loop; b stays under the root.
  c->AttachChild(b);
  EXPECT_EQ(b->GetParentNode(), ip->GetRootNode());
  b->SetNodeTM(0, TransMatrix(Point3(5, 0, 0)));
  EXPECT_EQ(c->GetNodeTM(0).GetTrans(), Point3(5, 0, 0));
  // The offset applies to the object on top of the node's own transform: (5,0,0) and (0,1,0) give
  // (5,1,0).
  c->SetObjectOffsetTM(TransMatrix(Point3(0, 1, 0)));
  EXPECT_EQ(c->GetObjectTM(0).GetTrans(), Point3(5, 1, 0));
  ip->Reset();
}

TEST(SceneGraphTest, RenderProjectionRoundTrip) {
  for (int proj : {PROJ_PERSPECTIVE, PROJ_PARALLEL}) {
    RenderGlobalContext rgc;
    rgc.devWidth = 200;
    rgc.devHeight = 100;
    rgc.SetupProjection(proj, proj == PROJ_PERSPECTIVE ? 1.0f : 50.0f);
    Point3 p(3, -2, -40);
    Point2 s = rgc.MapToScreen(p);
    EXPECT_GT(s.x, rgc.xc) << proj;  // right of centre
    EXPECT_GT(s.y, rgc.yc) << proj;  // below centre (screen y runs down)
    if (proj == PROJ_PERSPECTIVE) {
      // Perspective rays leave from the camera's origin, so the ray through the image of p must
      // point along p itself. Parallel rays share one direction, so this check does not fit them.
      Point3 d = rgc.RayDirection(s);
      Point3 expect = Normalize(p);
      EXPECT_NEAR((d - expect).Length(), 0.0f, 1e-5);
    }
  }
}

TEST(SceneGraphTest, ProgressCallbackCanStopTheRender) {
  struct StopAtHalf : RendProgressCallback {
    // With a total of 10, done 4 gives 8 and goes on, while done 5 gives 10 and aborts.
    int Progress(int done, int total) override { return done * 2 >= total ? RENDPROG_ABORT : RENDPROG_CONTINUE; }
  } cb;
  RendContext rc;
  EXPECT_EQ(rc.Progress(5, 10), RENDPROG_CONTINUE);  // no callback: go on
  rc.progCallback = &cb;
  EXPECT_EQ(rc.Progress(4, 10), RENDPROG_CONTINUE);
  EXPECT_EQ(rc.Progress(5, 10), RENDPROG_ABORT);
}

}  // namespace
