/*
 * Drives the host's core interface through the fixture's ip pointer: time, units, render settings,
 * directories, names, nodes, messages and the viewport. Settings made on ip also steer free
 * functions such as GetTicksPerFrame and GetMasterScale, so the order of calls within a test
 * matters. Refused input is checked twice over, by the returned value and by the earlier setting
 * still being in place.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "host/GenCamera.h"
#include "host/INode.h"
#include "host/Interface.h"
#include "tests/support/HostSceneTest.h"

namespace {

using CoreInterfaceTest = HostSceneTest;

TEST_F(CoreInterfaceTest, TimeAndFrames) {
  // Time runs at 4800 ticks a second, so 160 ticks a frame is 30 frames a second, and the range of
  // 16000 ticks is 100 frames. At 25 frames a second a frame is 4800 / 25 = 192 ticks.
  EXPECT_EQ(GetTicksPerFrame(), 160);
  EXPECT_EQ(ip->GetAnimRange(), Interval(0, 16000));
  EXPECT_TRUE(ip->SetFrameRate(25));
  EXPECT_EQ(GetTicksPerFrame(), 192);
  EXPECT_FALSE(ip->SetFrameRate(7));  // 4800 / 7 is not whole
  EXPECT_EQ(ip->GetFrameRate(), 25);
  // The ends are given in reverse and come back in order.
  ip->SetAnimRange(Interval(800, 80));
  EXPECT_EQ(ip->GetAnimRange(), Interval(80, 800));
}

TEST_F(CoreInterfaceTest, MasterScaleConvertsSystemUnits) {
  ip->SetSystemUnits(UNITS_MILLIMETERS, 1.0f);
  EXPECT_FLOAT_EQ(GetMasterScale(UNITS_METERS), 0.001f);
  EXPECT_FLOAT_EQ(GetMasterScale(UNITS_MILLIMETERS), 1.0f);
  ip->SetSystemUnits(UNITS_INCHES, 2.0f);
  // One system unit is now 2 inches: 2 * 2.54 = 5.08 centimetres, or 2 / 12 of a foot.
  EXPECT_FLOAT_EQ(GetMasterScale(UNITS_CENTIMETERS), 5.08f);
  EXPECT_FLOAT_EQ(GetMasterScale(UNITS_FEET), 2.0f / 12.0f);
  ip->SetSystemUnits(42, 1.0f);  // unknown unit: ignored
  EXPECT_EQ(ip->GetSystemUnitType(), UNITS_INCHES);
}

TEST_F(CoreInterfaceTest, RenderTimeRangeAndPickedFrames) {
  ip->SetRendTimeType(REND_TIMERANGE);
  ip->SetRendStart(320);
  ip->SetRendEnd(1600);
  EXPECT_EQ(ip->GetRendTimeType(), REND_TIMERANGE);
  EXPECT_EQ(ip->GetRendStart() / GetTicksPerFrame(), 2);
  EXPECT_EQ(ip->GetRendEnd() / GetTicksPerFrame(), 10);
  // 9 is no known type, so the range type set above stays.
  ip->SetRendTimeType(9);
  EXPECT_EQ(ip->GetRendTimeType(), REND_TIMERANGE);
  ASSERT_TRUE(ip->SetRendPickFramesString("1, 3,5-7"));
  EXPECT_EQ(ip->GetRendPickFrames(), (std::vector<int>{1, 3, 5, 6, 7}));
  // A list is taken whole or not at all. After each of these failures the five frames parsed
  // before are still there, even where the text begins well, as "1," does.
  for (const char* bad : {"1,", "a", "5-3", "1;2", "3-"}) {
    EXPECT_FALSE(ip->SetRendPickFramesString(bad)) << bad;
    EXPECT_EQ(ip->GetRendPickFrames().size(), 5u) << bad;
  }
}

TEST_F(CoreInterfaceTest, DirectoriesLiveUnderTheInstallation) {
  ip->SetInstallDir("/opt/orvhost");
  EXPECT_STREQ(ip->GetDir(APP_SCENE_DIR), "/opt/orvhost/scenes");
  EXPECT_STREQ(ip->GetDir(APP_PLUGCFG_DIR), "/opt/orvhost/plugcfg");
  EXPECT_STREQ(ip->GetDir(APP_PLUGIN_DIR), "/opt/orvhost/plugins");
  EXPECT_STREQ(ip->GetDir(APP_MAP_DIR), "/opt/orvhost/maps");
  EXPECT_EQ(ip->GetDir(APP_NUM_DIRS), nullptr);
  ip->AddMapDir("/tmp/tex");
  // One map directory is present before the call, so the added one gets index 1.
  ASSERT_EQ(ip->GetMapDirCount(), 2);
  EXPECT_STREQ(ip->GetMapDir(1), "/tmp/tex");
}

TEST_F(CoreInterfaceTest, UniqueNames) {
  ip->CreateObjectNode(nullptr, "Box");
  INode* b2 = ip->CreateObjectNode(nullptr, "Box");
  INode* b3 = ip->CreateObjectNode(nullptr, "Box01");
  EXPECT_STREQ(b2->GetName(), "Box01");
  // The requested Box01 was taken by the second node, so its number is counted up to Box02 rather
  // than a new suffix being added to the whole name.
  EXPECT_STREQ(b3->GetName(), "Box02");
  std::string fresh = "Sphere";
  ip->MakeNameUnique(fresh);
  EXPECT_EQ(fresh, "Sphere");
  std::string longName(1000, 'x');
  ip->MakeNameUnique(longName);
  // Even a name that clashes with nothing is cut to 255 characters.
  EXPECT_EQ(longName.size(), 255u);
  EXPECT_EQ(ip->GetINodeByName("Box02"), b3);
  EXPECT_EQ(ip->GetINodeByName("none"), nullptr);
}

TEST_F(CoreInterfaceTest, DeleteNodeKeepsChildrenAndCleansSelectionSets) {
  INode* parent = ip->CreateObjectNode(nullptr, "Parent");
  INode* child = ip->CreateObjectNode(nullptr, "Child");
  parent->SetNodeTM(0, TransMatrix(Point3(10, 0, 0)));
  child->SetNodeTM(0, TransMatrix(Point3(10, 5, 0)));
  parent->AttachChild(child);
  // Attaching keeps the child where it is in the world, so its local offset becomes (10, 5, 0) -
  // (10, 0, 0) = (0, 5, 0).
  EXPECT_EQ(child->GetLocalTM(0).GetTrans(), Point3(0, 5, 0));
  ASSERT_TRUE(ip->AddNewNamedSelSet({parent, child}, "Both"));
  int redraws = 0;
  ip->SetRedrawHook([&redraws](TimeValue) { ++redraws; });
  // The second argument turns the redraw off. The later DeleteNode(child) leaves it at its default
  // and brings the count to 1, while the refused deletion of the root adds nothing.
  ip->DeleteNode(parent, false);
  EXPECT_EQ(redraws, 0);
  EXPECT_EQ(child->GetParentNode(), ip->GetRootNode());
  EXPECT_EQ(child->GetNodeTM(0).GetTrans(), Point3(10, 5, 0));
  ASSERT_EQ(ip->GetNumNamedSelSets(), 1);
  // Only the deleted node leaves the set. The set itself remains, later even with no items, until
  // it is removed by name.
  ASSERT_EQ(ip->GetNamedSelSetItemCount(0), 1);
  EXPECT_EQ(ip->GetNamedSelSetItem(0, 0), child);
  ip->DeleteNode(ip->GetRootNode());  // refused
  EXPECT_EQ(ip->GetRootNode()->NumberOfChildren(), 1);
  ip->DeleteNode(child);
  EXPECT_EQ(redraws, 1);
  EXPECT_EQ(ip->GetNamedSelSetItemCount(0), 0);
  EXPECT_TRUE(ip->RemoveNamedSelSet("Both"));
  EXPECT_FALSE(ip->RemoveNamedSelSet("Both"));
  EXPECT_FALSE(ip->AddNewNamedSelSet({}, ""));
}

TEST_F(CoreInterfaceTest, SteppedTransformKeysNarrowValidity) {
  INode* n = ip->CreateObjectNode(nullptr, "Mover");
  n->AddLocalTMKey(0, TransMatrix(Point3(0, 0, 0)));
  n->AddLocalTMKey(160, TransMatrix(Point3(1, 0, 0)));
  n->AddLocalTMKey(320, TransMatrix(Point3(2, 0, 0)));
  // GetObjectTM narrows the interval it is handed, so the variable has to be reset to FOREVER()
  // before each query.
  Interval iv = FOREVER();
  EXPECT_EQ(n->GetObjectTM(200, &iv).GetTrans(), Point3(1, 0, 0));
  // A key holds until the tick before the next one: time 200 takes the key at 160, valid up to 320
  // - 1 = 319. The last key holds without end.
  EXPECT_EQ(iv, Interval(160, 319));
  iv = FOREVER();
  n->GetObjectTM(1000, &iv);
  EXPECT_EQ(iv, Interval(320, TIME_PosInfinity));
  INode* still = ip->CreateObjectNode(nullptr, "Still");
  iv = FOREVER();
  still->GetObjectTM(50, &iv);
  EXPECT_EQ(iv, FOREVER());
}

TEST_F(CoreInterfaceTest, MessagesWindowsAccelerators) {
  // With no pump installed the call reports true; once there is one, its answer is passed on.
  EXPECT_TRUE(ip->ProcessPendingMessages());
  ip->SetMessagePump([] { return false; });
  EXPECT_FALSE(ip->ProcessPendingMessages());
  auto* w = reinterpret_cast<ORV_WindowHandle>(0x10);
  ip->RegisterDlgWnd(w);
  // Registering the same window twice counts once, so a single unregistration removes it and the
  // second one fails.
  ip->RegisterDlgWnd(w);
  EXPECT_TRUE(ip->UnRegisterDlgWnd(w));
  EXPECT_FALSE(ip->UnRegisterDlgWnd(w));
  ip->DisableAccelerators();
  EXPECT_FALSE(ip->AcceleratorsEnabled());
  ip->EnableAccelerators();
  ip->EnableAccelerators();
  EXPECT_TRUE(ip->AcceleratorsEnabled());
}

TEST_F(CoreInterfaceTest, ViewportFollowsCamera) {
  auto* cam = new GenCamera;
  // The angle is in radians, and the projection checks below use half of it, tan(0.5).
  cam->SetFOV(0, 1.0f);
  cam->SetClipRange(10.0f, 5000.0f);
  INode* cn = ip->CreateObjectNode(cam, "Camera");
  cn->SetNodeTM(0, TransMatrix(Point3(0, 0, 100)));  // looking down -Z from z = 100
  ViewExp* vp = ip->GetActiveViewport();
  vp->SetClientSize(200, 100);
  ASSERT_TRUE(vp->SetFromCamera(cn, 0));
  EXPECT_TRUE(vp->IsPerspView());
  EXPECT_FLOAT_EQ(vp->GetFOV(), 1.0f);
  Point3 inView = Point3(0, 0, 0) * vp->GetAffineTM();
  EXPECT_FLOAT_EQ(inView.z, -100.0f);
  // The point is 100 units in front of the camera, where the view is 2 * 100 * tan(0.5), about
  // 109.3 units, wide.
  EXPECT_NEAR(vp->GetScreenScaleFactor(Point3(0, 0, 0)), 200.0f * std::tan(0.5f), 1e-3);
  float proj[4][4];
  int persp = 0;
  float hither = 0, yon = 0;
  vp->getGW()->getCameraMatrix(proj, nullptr, &persp, &hither, &yon);
  EXPECT_EQ(persp, 1);
  EXPECT_FLOAT_EQ(hither, 10.0f);
  EXPECT_FLOAT_EQ(yon, 5000.0f);
  EXPECT_NEAR(proj[0][0], 1.0f / std::tan(0.5f), 1e-5);
  EXPECT_NEAR(proj[1][1], 2.0f / std::tan(0.5f), 1e-5);  // aspect 2
  // Points are row vectors, so this entry makes w = -z, positive for what lies in front of a
  // camera looking down -Z.
  EXPECT_FLOAT_EQ(proj[2][3], -1.0f);
  EXPECT_FALSE(vp->SetFromCamera(ip->CreateObjectNode(nullptr, "Empty"), 0));
}

}  // namespace
