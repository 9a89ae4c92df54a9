#pragma once
// ORV_RenderWindow: the live preview of the radiosity progress dialog. It
// draws the environment's elements, coloured by their vertices' light or by
// their patches' unsent energy, with the graphics device on a drawing thread
// of its own, and lets the user fly its camera with the mouse or pick one of
// the scene's cameras from a pop-up menu.
//
// Contract: every operation runs on the host's thread (the thread that runs
// the calculation, the dialog and the mouse). RenderEnvironment copies the
// view, the preview options and the output settings (gamma, ambience,
// normalisation) there and starts a drawing thread; at most
// one drawing is at work per window, and a request that finds one at work is
// dropped. A drawing holds the system's environment lock while it reads the
// environment (positions, light, unsent energy, the shooter), so the
// environment's structure and light never change under it; the reading is a
// copy, and the OpenGL drawing of the copy runs after the lock is released,
// so a calculation step waits only for the copy. A cancel in the progress
// dialog stops a drawing between patches and leaves the partial image.
//
// Navigation modes: 0 none, 1 move, 3 rotate, 4 tilt, 5 field of view, 6 pan.
// The view starts from the system's view each time the window is made and
// is never written back to the system.

#include <atomic>
#include <memory>
#include <vector>

#include "foundation/ORV_Matrix4.h"
#include "foundation/ORV_Table.h"
#include "interface/ORV_GraphicsDevice.h"
#include "interface/ORV_Window.h"
#include "platform/ORV_CriticalSection.h"
#include "platform/ORV_Thread.h"

class INode;
class ORV_System;

// Navigation modes.
enum : int {
  ORV_NAV_NONE = 0,
  ORV_NAV_MOVE = 1,
  ORV_NAV_ROTATE = 3,
  ORV_NAV_TILT = 4,
  ORV_NAV_FOV = 5,
  ORV_NAV_PAN = 6
};

// The first command id of the camera menu; item i has id + i.
constexpr int ORV_CAMERAMENU_FIRSTID = 12000;

// How the preview looks at the scene.
struct ORV_PreviewView {
  float aspect = 1.0f;             // width / height
  ORV_Matrix4 viewMatrix{true};    // world to camera
  ORV_Matrix4 cameraMatrix{true};  // camera to world: rows 0-2 the axes, row 3 the position
  float fieldOfView = 42.0f;       // degrees
  float zNear = 1.0f, zFar = 1000.0f;
  bool perspective = true;
  float focalDistance = 1.0f;
};

class ORV_RenderWindow : public ORV_Window {
 public:
  ORV_RenderWindow() = default;
  ~ORV_RenderWindow() override;

  // The window's own Create below stands beside the general one.
  using ORV_Window::Create;
  // Makes the window "Render" of class "RENDERWINDOW": a child of parent
  // when one is given, otherwise a top-level window that stays on top.
  bool Create(ORV_WindowHandle parent, const ORV_Rect& rect, ORV_System* system);
  // Starts a drawing thread (see the contract).
  void RenderEnvironment();
  // Shows the camera menu at the screen position; nothing without cameras.
  void ShowViewMenu(int x, int y);

  // The view from the system's view state.
  void ResetView();
  // The Reset button: ResetView, then a drawing.
  void ResetViewAndDraw();
  // A mode button: selects the mode, or none when it is the active one.
  void PressModeButton(int mode);
  int GetNavigationMode() const { return m_NavigationMode; }
  const ORV_PreviewView& GetView() const { return m_View; }
  float GetNavigationSpeed() const { return m_NavigationSpeed; }
  bool IsDragging() const { return m_Dragging != 0; }
  int GetCameraCount() const { return m_Cameras.Count(); }
  ORV_PopupMenu GetCameraMenu() const { return m_CameraMenu; }
  ORV_GraphicsDevice& GetDevice() { return m_Device; }

  // Waits until every drawing thread has ended.
  void WaitForDrawings();
  // A drawing thread is at work.
  bool IsRendering();
  // Requests dropped because a drawing was at work.
  int GetDroppedDrawings() const { return m_Dropped.load(); }
  // Drawings finished and presented, over the object's life.
  int GetDrawingsDone() const { return m_Done.load(); }

  void OnCreate(const ORV_CreateInfo& info) override;
  intptr_t OnDestroy() override;
  void OnCommand(int id, uintptr_t wParam, intptr_t lParam) override;
  intptr_t OnMouseCommand(unsigned int message, uintptr_t wParam, intptr_t lParam) override;

 private:
  struct Frame;
  void BuildCameraMenu();
  void ChooseCamera(int index);
  // Moves the camera by the last cursor motion as the navigation mode says.
  void Navigate();
  // Starts a drawing unless one is at work.
  void DrawUnlessRendering();
  // The drawing thread's work.
  void Draw(const Frame& frame);
  bool BeginRendering();
  void EndRendering();
  // Reads the environment into the frame under the environment lock, then
  // turns the copied light into the colours shown.
  void CopyEnvironment(Frame& frame);
  void CopyEnvironmentLocked(Frame& frame);
  // Draws the frame's copy; false when a cancel stopped it.
  bool DrawCopy(const Frame& frame);

  ORV_CriticalSection m_WindowLock;  // guards m_Rendering
  bool m_Rendering = false;
  ORV_System* m_System = nullptr;
  ORV_DeviceContext m_DeviceContext = nullptr;
  ORV_GraphicsDevice m_Device;
  ORV_PreviewView m_View;
  float m_NavigationSpeed = 100.0f;
  int m_NavigationMode = ORV_NAV_NONE;
  int m_LastX = 0, m_LastY = 0;
  int m_MotionX = 0, m_MotionY = 0;
  int m_Dragging = 0;
  ORV_PopupMenu m_CameraMenu = nullptr;
  ORV_Table<INode*> m_Cameras;

  std::vector<std::unique_ptr<ORV_Thread>> m_Threads;  // host thread only
  std::atomic<int> m_Dropped{0};
  std::atomic<int> m_Done{0};
};
