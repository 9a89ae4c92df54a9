// Navigating the preview: each mode moves the camera as it says, the view
// stays the camera's inverse, the cursor wraps at the screen's edges without
// a jump, the active mode's button turns navigation off, Reset returns to
// the system's view, and the camera menu lists the scene's cameras and takes
// the chosen one's view.

#include <gtest/gtest.h>

#include <cmath>

#include "host/GenCamera.h"
#include "host/INode.h"
#include "host/Interface.h"
#include "platform/Orv_Window.h"
#include "tests/support/ORV_PreviewTestScene.h"

namespace {

// Width and height differ so that dividing by the wrong one shows: 10 pixels are 0.01 of the width
// but 0.0125 of the height.
constexpr int kScreenW = 1000, kScreenH = 800;

// The first three elements of row i. Rows 0 to 2 hold the camera's axes and row 3 its position, as
// the tests below read them.
ORV_Vector3 Row(const ORV_Matrix4& m, int i) { return ORV_Vector3(m[i][0], m[i][1], m[i][2]); }

// The host interface, the screen size and the menu chooser are shared by the whole process, so
// SetUp puts them into a known state before each test.
class PreviewNavigationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GetCOREInterface()->Reset();
    Orv_SetScreenSize(kScreenW, kScreenH);
    Orv_SetMenuChooser(nullptr);
  }
  void TearDown() override {
    // The choosers set by the tests capture local variables by reference. Clearing the chooser
    // here keeps a later right click from calling one whose variables are gone.
    Orv_SetMenuChooser(nullptr);
    GetCOREInterface()->Reset();
  }

  ORV_RenderWindow& Open() {
    m_Scene.Dialog().StartProgress(&m_Scene.m_System);
    return m_Scene.Preview();
  }
  // The dialog's button for a navigation mode.
  void PressMode(int button) { m_Scene.m_Factory.Last().Click(button, true); }
  // A whole drag with a single move, so the view changes by one step of (x1 - x0, y1 - y0). It
  // acts in the mode chosen before it and changes nothing when no mode is active. Waiting at the
  // end lets the drawings it started finish before the test goes on.
  void Drag(int x0, int y0, int x1, int y1) {
    ORV_PlainWindowHandle w = m_Scene.Preview().GetHandle();
    Orv_SendMessage(w, ORV_MSG_LBUTTONDOWN, 0, Orv_MakePointParam(x0, y0));
    Orv_SendMessage(w, ORV_MSG_MOUSEMOVE, 0, Orv_MakePointParam(x1, y1));
    Orv_SendMessage(w, ORV_MSG_LBUTTONUP, 0, Orv_MakePointParam(x1, y1));
    m_Scene.Preview().WaitForDrawings();
  }
  // Multiplies camera by view and compares the product with the identity. Each navigation step
  // must update both matrices together, or this fails.
  static void ExpectViewIsInverseOfCamera(const ORV_PreviewView& v) {
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j) {
        float sum = 0.0f;
        for (int k = 0; k < 4; ++k) sum += v.cameraMatrix[i][k] * v.viewMatrix[k][j];
        EXPECT_NEAR(sum, i == j ? 1.0f : 0.0f, 1e-4f) << i << "," << j;
      }
  }

  ORV_PreviewTestScene m_Scene;
};

struct TranslationCase {
  int button;
  ORV_Vector3 moved;  // position change for a drag of (10, 20) pixels from an identity camera
};

TEST_F(PreviewNavigationTest, MoveAndPanTranslateAlongTheCameraAxesByTheScreenFractionTimesTheSpeed) {
  // For a drag of (10, 20), Move gives x = 10 / 1000 * 100 = 1 and z = 20 / 800 * 100 = 2.5. Pan
  // divides both distances by the height, giving x = 1.25 and y = -2.5; the sign flips because
  // screen y runs downwards.
  const TranslationCase cases[] = {{ORV_IDC_RAD_MOVE, {10.0f / kScreenW * 100.0f, 0.0f, 20.0f / kScreenH * 100.0f}},
                                   {ORV_IDC_RAD_PAN, {10.0f / kScreenH * 100.0f, -20.0f / kScreenH * 100.0f, 0.0f}}};
  ORV_RenderWindow& preview = Open();
  for (const TranslationCase& c : cases) {
    // Back to the identity camera, so the second case does not start from where the first one
    // ended.
    preview.ResetView();
    PressMode(c.button);
    Drag(100, 100, 110, 120);
    const ORV_PreviewView& v = preview.GetView();
    EXPECT_NEAR(v.cameraMatrix[3][0], c.moved.x, 1e-4f) << c.button;
    EXPECT_NEAR(v.cameraMatrix[3][1], c.moved.y, 1e-4f) << c.button;
    EXPECT_NEAR(v.cameraMatrix[3][2], c.moved.z, 1e-4f) << c.button;
    EXPECT_NEAR(Row(v.cameraMatrix, 0).x, 1.0f, 1e-6f);  // no turn
    ExpectViewIsInverseOfCamera(v);
    PressMode(c.button);  // off again
  }
}

TEST_F(PreviewNavigationTest, TiltTurnsAboutTheVerticalInPlaceByAQuarterPiPerScreenWidth) {
  ORV_RenderWindow& preview = Open();
  ORV_Matrix4 start(true);
  start[3][0] = 3.0f;
  start[3][2] = -4.0f;
  // The elements were written directly, so the matrix's flags are brought up to date before it is
  // copied and inverted.
  start.CheckFlags();
  m_Scene.m_System.m_ViewMatrix = start;
  // The system stores the view matrix, so the wanted camera is inverted here. ResetView then has
  // to turn it back into a camera at (3, 0, -4).
  m_Scene.m_System.m_ViewMatrix.Invert();
  m_Scene.m_System.m_ViewPerspective = true;
  preview.ResetView();
  PressMode(ORV_IDC_RAD_TILT);
  Drag(100, 100, 300, 140);
  const ORV_PreviewView& v = preview.GetView();
  // 200 of 1000 pixels turn the camera by 200 * 3.14159 / 4000 = 0.157 radians. The 40 pixels of
  // vertical drag must have no effect, which the unchanged row 1 shows.
  const float angle = 200.0f * 3.14159f / (4.0f * kScreenW);
  EXPECT_NEAR(v.cameraMatrix[3][0], 3.0f, 1e-4f);
  EXPECT_NEAR(v.cameraMatrix[3][2], -4.0f, 1e-4f);
  EXPECT_NEAR(Row(v.cameraMatrix, 0).x, std::cos(angle), 1e-5f);
  // Only the size of the turn is checked here; its direction is left open.
  EXPECT_NEAR(std::fabs(Row(v.cameraMatrix, 0).z), std::sin(angle), 1e-5f);
  EXPECT_NEAR(Row(v.cameraMatrix, 1).y, 1.0f, 1e-6f);  // the vertical stays
  ExpectViewIsInverseOfCamera(v);
}

TEST_F(PreviewNavigationTest, RotateTurnsTheCameraInPlaceAboutBothAxes) {
  ORV_RenderWindow& preview = Open();
  PressMode(ORV_IDC_RAD_ROTATE);
  // A purely vertical drag of 80 pixels, a tenth of the height, so only the turn about x takes
  // part: 80 * 3.14159 / 3200 = 0.0785 radians.
  Drag(100, 100, 100, 100 + kScreenH / 10);
  const ORV_PreviewView& v = preview.GetView();
  const float angle = (kScreenH / 10) * 3.14159f / (4.0f * kScreenH);
  EXPECT_NEAR(v.cameraMatrix[3][0], 0.0f, 1e-5f);
  EXPECT_NEAR(v.cameraMatrix[3][1], 0.0f, 1e-5f);
  EXPECT_NEAR(Row(v.cameraMatrix, 2).z, std::cos(angle), 1e-5f);  // a turn about x alone
  EXPECT_NEAR(Row(v.cameraMatrix, 0).x, 1.0f, 1e-5f);
  ExpectViewIsInverseOfCamera(v);
}

TEST_F(PreviewNavigationTest, FieldOfViewGrowsWithTheVerticalDragAndLeavesTheCamera) {
  ORV_RenderWindow& preview = Open();
  const float before = preview.GetView().fieldOfView;
  PressMode(ORV_IDC_RAD_FOV);
  Drag(100, 100, 150, 100 + kScreenH / 2);
  // Half the screen height adds half of 15.70795 to the field of view, about 7.85. The 50 pixels
  // of horizontal drag add nothing.
  EXPECT_NEAR(preview.GetView().fieldOfView, before + 0.5f * 15.70795f, 1e-4f);
  EXPECT_TRUE(preview.GetView().cameraMatrix == ORV_Matrix4(true));
}

TEST_F(PreviewNavigationTest, OnlyTheActiveModesButtonShowsPressedAndPressingItAgainStopsNavigation) {
  ORV_RenderWindow& preview = Open();
  ORV_ViewRecord& view = m_Scene.m_Factory.Last();
  PressMode(ORV_IDC_RAD_PAN);
  PressMode(ORV_IDC_RAD_MOVE);
  EXPECT_EQ(preview.GetNavigationMode(), ORV_NAV_MOVE);
  EXPECT_TRUE(view.Checked(ORV_IDC_RAD_MOVE));
  EXPECT_FALSE(view.Checked(ORV_IDC_RAD_PAN));
  // PressMode reports the button as ticked each time, so the dialog cannot go by the tick. It
  // compares the pressed mode with the active one, and has to clear the tick itself.
  PressMode(ORV_IDC_RAD_MOVE);
  EXPECT_EQ(preview.GetNavigationMode(), ORV_NAV_NONE);
  EXPECT_FALSE(view.Checked(ORV_IDC_RAD_MOVE));
  Drag(100, 100, 200, 300);
  EXPECT_FALSE(preview.IsDragging());
  EXPECT_TRUE(preview.GetView().cameraMatrix == ORV_Matrix4(true));
}

TEST_F(PreviewNavigationTest, TheCursorWrapsAtTheScreenEdgesWithoutMovingTheView) {
  ORV_RenderWindow& preview = Open();
  PressMode(ORV_IDC_RAD_MOVE);
  ORV_PlainWindowHandle w = preview.GetHandle();
  // The messages are sent one by one because the cursor and the view are checked while the button
  // is still down.
  Orv_SendMessage(w, ORV_MSG_LBUTTONDOWN, 0, Orv_MakePointParam(5, 100));
  Orv_SendMessage(w, ORV_MSG_MOUSEMOVE, 0, Orv_MakePointParam(0, 100));
  int x = 0, y = 0;
  Orv_GetCursorPos(x, y);
  // Reaching x = 0 puts the cursor 3 pixels inside the opposite edge, at 997. The 5 pixels moved
  // to get there are not applied to the view.
  EXPECT_EQ(x, kScreenW - 3);
  EXPECT_EQ(y, 100);
  EXPECT_TRUE(preview.GetView().cameraMatrix == ORV_Matrix4(true));
  // Going on from the far side moves by the distance from there.
  Orv_SendMessage(w, ORV_MSG_MOUSEMOVE, 0, Orv_MakePointParam(kScreenW - 13, 100));
  // The drag's reference point moved along with the cursor: from 997 to 987 is -10 pixels, or -1
  // unit. Measured from the old point at 5 it would have been a jump of almost a full screen.
  EXPECT_NEAR(preview.GetView().cameraMatrix[3][0], -10.0f / kScreenW * 100.0f, 1e-4f);
  Orv_SendMessage(w, ORV_MSG_MOUSEMOVE, 0, Orv_MakePointParam(200, kScreenH - 1));
  Orv_GetCursorPos(x, y);
  // The bottom edge wraps in the same way, from y = 799 to 3 pixels below the top.
  EXPECT_EQ(y, 3);
  Orv_SendMessage(w, ORV_MSG_LBUTTONUP, 0, 0);
  // Releasing the button must also give up the mouse capture.
  EXPECT_EQ(Orv_GetCapture(), nullptr);
  preview.WaitForDrawings();
}

TEST_F(PreviewNavigationTest, ResetReturnsToTheSystemsViewAndNeverWritesIt) {
  // Set before the dialog opens, since the preview takes its first view from the system then.
  m_Scene.m_System.m_ViewFovDegrees = 30.0f;
  m_Scene.m_System.m_ViewNear = 2.0f;
  ORV_RenderWindow& preview = Open();
  PressMode(ORV_IDC_RAD_MOVE);
  Drag(100, 100, 150, 150);
  PressMode(ORV_IDC_RAD_FOV);
  Drag(100, 100, 150, 150);
  EXPECT_FALSE(preview.GetView().cameraMatrix == ORV_Matrix4(true));
  // Navigation works on the preview's own copy. If it wrote to the system's view, Reset would have
  // nothing to return to.
  EXPECT_TRUE(m_Scene.m_System.m_ViewMatrix == ORV_Matrix4(true));
  EXPECT_FLOAT_EQ(m_Scene.m_System.m_ViewFovDegrees, 30.0f);
  m_Scene.m_Factory.Last().Click(ORV_IDC_RAD_RESETVIEW, false);
  preview.WaitForDrawings();
  EXPECT_TRUE(preview.GetView().cameraMatrix == ORV_Matrix4(true));
  EXPECT_FLOAT_EQ(preview.GetView().fieldOfView, 30.0f);
  EXPECT_FLOAT_EQ(preview.GetView().zNear, 2.0f);
}

TEST_F(PreviewNavigationTest, ASceneWithoutCamerasShowsNoMenu) {
  int shown = 0;
  Orv_SetMenuChooser([&](ORV_PopupMenu, int, int) {
    ++shown;
    return -1;
  });
  ORV_RenderWindow& preview = Open();
  EXPECT_EQ(preview.GetCameraMenu(), nullptr);
  Orv_SendMessage(preview.GetHandle(), ORV_MSG_RBUTTONDOWN, 0, Orv_MakePointParam(4, 4));
  // Without cameras there is no menu, so the right click must not even reach the chooser.
  EXPECT_EQ(shown, 0);
}

TEST_F(PreviewNavigationTest, TheCameraMenuListsTheCamerasAndTheChosenOneGivesTheView) {
  auto* near = new GenCamera;
  auto* far = new GenCamera;
  // Only the second camera gets distinctive values, so taking the view from the wrong menu entry
  // fails the checks below.
  far->SetFOV(0, 1.0f);
  far->SetClipRange(5.0f, 500.0f);
  far->SetTDist(0, 42.0f);
  far->SetOrtho(true);
  GetCOREInterface()->CreateObjectNode(near, "Near");
  INode* node = GetCOREInterface()->CreateObjectNode(far, "Far");
  Matrix3 tm;
  tm.SetTrans(Point3(7.0f, 8.0f, 9.0f));
  node->SetNodeTM(0, tm);
  m_Scene.m_System.m_ViewInvAspect = 0.75f;
  m_Scene.m_System.m_ViewAspect = 4.0f / 3.0f;

  std::vector<std::string> items;
  int atX = -1;
  // Stands in for the user: it records the texts and the x position of the menu and picks an entry
  // by its index.
  Orv_SetMenuChooser([&](ORV_PopupMenu menu, int x, int) {
    for (int i = 0; i < Orv_GetMenuItemCount(menu); ++i) items.push_back(Orv_GetMenuItemText(menu, i));
    atX = x;
    return 1;  // "Far"
  });
  ORV_RenderWindow& preview = Open();
  ASSERT_EQ(preview.GetCameraCount(), 2);
  // A menu id is the first id plus the camera's index, which is how a command is traced back to
  // its camera.
  EXPECT_EQ(Orv_GetMenuItemId(preview.GetCameraMenu(), 1), ORV_CAMERAMENU_FIRSTID + 1);
  Orv_SetWindowOrigin(preview.GetHandle(), 50, 60);
  Orv_SendMessage(preview.GetHandle(), ORV_MSG_RBUTTONDOWN, 0, Orv_MakePointParam(4, 4));
  preview.WaitForDrawings();
  EXPECT_EQ(items, (std::vector<std::string>{"Near", "Far"}));
  // The click at 4 inside the window plus the window's origin at 50.
  EXPECT_EQ(atX, 54);  // screen coordinates
  const ORV_PreviewView& v = preview.GetView();
  EXPECT_NEAR(v.cameraMatrix[3][0], 7.0f, 1e-4f);
  EXPECT_NEAR(v.cameraMatrix[3][2], 9.0f, 1e-4f);
  // The camera is not turned, so the view's translation is simply the negated position.
  EXPECT_NEAR(v.viewMatrix[3][1], -8.0f, 1e-4f);
  // The camera's angle of 1 radian becomes degrees and is then multiplied by the system's inverse
  // aspect of 0.75, about 42.97.
  EXPECT_NEAR(v.fieldOfView, 1.0f * 57.2952f * 0.75f, 1e-3f);
  EXPECT_FLOAT_EQ(v.zNear, 5.0f);
  EXPECT_FLOAT_EQ(v.zFar, 500.0f);
  EXPECT_FALSE(v.perspective);
  EXPECT_FLOAT_EQ(v.focalDistance, 42.0f);
  EXPECT_FLOAT_EQ(v.aspect, 4.0f / 3.0f);
  // Commands outside the menu's ids or beyond its cameras change nothing.
  Orv_SendMessage(preview.GetHandle(), ORV_MSG_COMMAND, ORV_CAMERAMENU_FIRSTID + 2, 0);
  Orv_SendMessage(preview.GetHandle(), ORV_MSG_COMMAND, ORV_CAMERAMENU_FIRSTID - 1, 0);
  EXPECT_NEAR(preview.GetView().cameraMatrix[3][0], 7.0f, 1e-4f);
}

}  // namespace
