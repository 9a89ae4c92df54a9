/*
 * Shows the scene in its own OpenGL window while a calculation goes on. Mouse input, the camera
 * menu and a reset change m_View on the host thread; a request then freezes the view and options
 * into a Frame and hands it to a new thread. That thread enters through BeginRendering, copies the
 * environment under its lock, adjusts the copied light, draws it and leaves through EndRendering.
 * m_Rendering is the gate that keeps m_Device to one drawing at a time. OnDestroy joins the
 * threads before it takes away the device they draw with.
 */
#include "interface/ORV_RenderWindow.h"

#include <algorithm>

#include "environment/ORV_Element.h"
#include "environment/ORV_Environment.h"
#include "environment/ORV_EnvironmentSettings.h"
#include "environment/ORV_Instance.h"
#include "environment/ORV_Patch.h"
#include "environment/ORV_Surface.h"
#include "environment/ORV_Vertex.h"
#include "foundation/Orv_Triangle.h"
#include "interface/ORV_RadProgressDlg.h"
#include "interface/Orv_SceneCameras.h"
#include "system/ORV_System.h"

namespace {

// The navigation turns by angles worked out with pi as 3.14159, a little short
// of the float pi, so a drag turns the view exactly as far as it always did.
constexpr float kNavigationPi = 3.14159f;

// Leaves depth testing on, blend mode 0 and the caller's shade mode behind, so the patch loop in
// DrawCopy can go on without setting them again. Depth testing is off meanwhile, so geometry
// already drawn in front of the patch does not hide the marker.
void DrawSourceMarker(ORV_GraphicsDevice& d, const ORV_Vector3 (&corner)[3], const ORV_Vector3 (&normal)[3],
                      uint32_t shading) {
  // The shooting patch: its outline with a colour per corner, and its normal
  // from the centre.
  d.EnableDepthBuffer(false);
  d.SetShadeMode(1);
  static constexpr float kCornerColors[3][3] = {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}};
  d.BeginDrawMode(2);
  for (int i = 0; i < 3; ++i) {
    d.SetColor(kCornerColors[i][0], kCornerColors[i][1], kCornerColors[i][2], 0.5f);
    d.AddVertex(corner[i]);
  }
  d.EndDrawMode();
  ORV_Vector3 centre(0.0f, 0.0f, 0.0f), sum(0.0f, 0.0f, 0.0f);
  for (int i = 0; i < 3; ++i) {
    centre += corner[i] * ORV_CENTERBC[i];
    sum += normal[i] * ORV_CENTERBC[i];
  }
  d.BeginDrawMode(1);
  d.SetColor(1.0f, 0.0f, 0.0f, 1.0f);
  d.AddVertex(centre);
  d.SetColor(0.0f, 1.0f, 0.0f, 1.0f);
  // The line's length is ten times that of the weighted normal sum, which is not normalised:
  // corner normals that point apart give a shorter line than parallel ones.
  d.AddVertex(centre + sum * 10.0f);
  d.EndDrawMode();
  d.SetBlendMode(0);
  d.EnableDepthBuffer(true);
  d.SetShadeMode(shading);
}

}  // namespace

// One drawing: the view and options of the request and the copy of the
// environment it draws.
struct ORV_RenderWindow::Frame {
  // Holds values rather than pointers into the environment, so it can be drawn after the
  // environment lock is released, whatever the calculation changes by then.
  struct Element {
    ORV_Vector3 position[3];
    ORV_Color3 exitance[3];  // the vertices' light as stored, then as shown
    ORV_PackedColor color[3];
    bool partner = false;
  };
  struct Patch {
    float alpha = 1.0f;
    ORV_Color3 unsent;
    bool shooter = false;
    ORV_Vector3 corner[3];
    ORV_Vector3 normal[3];
    size_t first = 0, count = 0;  // its elements in Frame::elements
  };

  ORV_PreviewView view;
  ORV_ExitanceOutput output;  // how vertex light is adjusted for showing
  bool showSolution = true;
  bool overlayWireframe = false;
  bool showSourcePatch = true;
  uint32_t frontShading = 2, backShading = 0;
  std::vector<Patch> patches;
  std::vector<Element> elements;
};

// Destroy is called here because, once the base destructor runs, virtual calls no longer reach
// this class's OnDestroy and the threads and device are already gone.
ORV_RenderWindow::~ORV_RenderWindow() { Destroy(); }

bool ORV_RenderWindow::Create(ORV_WindowHandle parent, const ORV_Rect& rect, ORV_System* system) {
  // Set before the window is made: ResetView and BuildCameraMenu, which OnCreate calls, return at
  // once without a system.
  m_System = system;
  const uint32_t child = ORV_WS_CHILD | ORV_WS_VISIBLE, topLevel = ORV_WS_OVERLAPPED | ORV_WS_VISIBLE;
  const uint32_t style = parent ? child : topLevel;
  const uint32_t exStyle = parent ? 0u : static_cast<uint32_t>(ORV_WS_EX_TOPMOST);
  return ORV_Window::Create("RENDERWINDOW", "Render", exStyle, style, rect, parent, nullptr);
}

// Runs again for each window made with this object, so view, mode and speed start afresh, while
// the counts of dropped and finished drawings carry on.
void ORV_RenderWindow::OnCreate(const ORV_CreateInfo&) {
  m_DeviceContext = Orv_GetWindowDC(m_Window);
  ORV_PixelFormatRequest request;  // window, OpenGL, double buffered, RGBA, 32 colour and 16 depth bits
  // The pixel format must be on the device context before OpenGL can be set up on it.
  Orv_SetPixelFormat(m_DeviceContext, Orv_ChoosePixelFormat(m_DeviceContext, request));
  m_Device.SetupDevice(m_DeviceContext);
  ResetView();
  BuildCameraMenu();
  m_NavigationMode = ORV_NAV_NONE;
  m_Rendering = false;
  m_NavigationSpeed = 100.0f;
}

intptr_t ORV_RenderWindow::OnDestroy() {
  // Comes first because a running drawing still uses m_Device and the device context released
  // below.
  WaitForDrawings();
  m_Device.CloseDevice();
  Orv_DestroyPopupMenu(m_CameraMenu);
  m_CameraMenu = nullptr;
  m_Cameras.SetCount(0);
  Orv_ReleaseWindowDC(m_Window, m_DeviceContext);
  m_DeviceContext = nullptr;
  return ORV_Window::OnDestroy();
}

void ORV_RenderWindow::ResetView() {
  if (!m_System) return;
  const ORV_System& s = *m_System;
  m_View.aspect = s.m_ViewAspect;
  m_View.fieldOfView = s.m_ViewFovDegrees;
  m_View.zNear = s.m_ViewNear;
  m_View.zFar = s.m_ViewFar;
  m_View.perspective = s.m_ViewPerspective;
  m_View.focalDistance = s.m_ViewFocalDistance;
  // Without perspective the matrix comes from m_ViewProjection, and DrawCopy then makes no
  // Perspective call.
  m_View.viewMatrix = s.m_ViewPerspective ? s.m_ViewMatrix : s.m_ViewProjection;
  // The two matrices are kept as inverses of each other: Navigate moves cameraMatrix and derives
  // viewMatrix from it again.
  m_View.cameraMatrix = m_View.viewMatrix;
  m_View.cameraMatrix.Invert();
}

void ORV_RenderWindow::ResetViewAndDraw() {
  ResetView();
  DrawUnlessRendering();
}

void ORV_RenderWindow::PressModeButton(int mode) { m_NavigationMode = m_NavigationMode == mode ? ORV_NAV_NONE : mode; }

void ORV_RenderWindow::BuildCameraMenu() {
  m_Cameras.SetCount(0);
  if (!m_System) return;
  Orv_GetSceneCameras(m_System->m_SolutionTime, m_Cameras);
  // Without cameras m_CameraMenu stays null, which ShowViewMenu tests before it opens anything.
  if (m_Cameras.Count() == 0) return;
  m_CameraMenu = Orv_CreatePopupMenu();
  for (int i = 0; i < m_Cameras.Count(); ++i)
    Orv_AppendMenuItem(m_CameraMenu, ORV_CAMERAMENU_FIRSTID + i, Orv_GetCameraName(m_Cameras[i]));
}

void ORV_RenderWindow::ShowViewMenu(int x, int y) {
  if (m_CameraMenu && m_Cameras.Count() > 0) Orv_TrackPopupMenu(m_CameraMenu, x, y, m_Window);
}

// Turns a menu id back into a table index: 12002 gives camera 2. Ids outside 12000 to 12999, or
// past the number of cameras, are ignored.
void ORV_RenderWindow::OnCommand(int id, uintptr_t, intptr_t) {
  if (id < ORV_CAMERAMENU_FIRSTID || id >= ORV_CAMERAMENU_FIRSTID + 1000) return;
  const int index = id - ORV_CAMERAMENU_FIRSTID;
  if (index < m_Cameras.Count()) ChooseCamera(index);
}

void ORV_RenderWindow::ChooseCamera(int index) {
  Orv_GetCameraView(m_Cameras[index], m_System->m_SolutionTime, m_System->m_ViewInvAspect, m_View);
  // Set after the camera's view is fetched, so the system's aspect holds whichever camera is
  // picked.
  m_View.aspect = m_System->m_ViewAspect;
  DrawUnlessRendering();
}

intptr_t ORV_RenderWindow::OnMouseCommand(unsigned int message, uintptr_t, intptr_t lParam) {
  int x = Orv_PointParamX(lParam), y = Orv_PointParamY(lParam);
  // Screen coordinates are needed because the edge test below compares with the screen size and
  // the cursor is placed in them.
  Orv_ClientToScreen(m_Window, x, y);
  const bool moding = m_NavigationMode != ORV_NAV_NONE;
  switch (message) {
    case ORV_MSG_LBUTTONDOWN:
      if (!moding) break;
      m_LastX = x;
      m_LastY = y;
      m_Dragging = 1;
      // With the capture, moves and the button release still arrive when the cursor leaves the
      // window.
      Orv_SetCapture(m_Window);
      break;
    case ORV_MSG_LBUTTONUP:
      if (!moding) break;
      Orv_ReleaseCapture();
      m_Dragging = 0;
      break;
    case ORV_MSG_RBUTTONDOWN:
      if (m_Dragging) break;
      m_LastX = x;
      m_LastY = y;
      ShowViewMenu(x, y);
      break;
    case ORV_MSG_MOUSEMOVE: {
      if (!m_Dragging || !moding) break;
      int w = 0, h = 0;
      Orv_GetScreenSize(w, h);
      // At a screen edge the cursor jumps to the opposite side, so a drag
      // can go on without end; the jump itself moves nothing.
      int nx = x, ny = y;
      // The target lies inside the trigger zone's border, so a jump does not set off the next one.
      // On a screen 1920 wide, x = 0 goes to 1917 and x = 1919 goes to 3.
      if (x <= 0) nx = w - 3;
      if (x >= w - 1) nx = 3;
      if (y <= 0) ny = h - 3;
      if (y >= h - 1) ny = 3;
      if (nx != x || ny != y) {
        Orv_SetCursorPos(nx, ny);
        // Both last coordinates take the new position, so the motion below is zero and this
        // message ends without a drawing.
        x = m_LastX = nx;
        y = m_LastY = ny;
      }
      m_MotionX = x - m_LastX;
      m_MotionY = y - m_LastY;
      if (m_MotionX == 0 && m_MotionY == 0) break;
      m_LastX = x;
      m_LastY = y;
      Navigate();
      DrawUnlessRendering();
      break;
    }
    default: break;
  }
  return 0;
}

// Scales cursor motion by the screen size, so the same share of the screen has the same effect at
// any resolution. The camera-to-world matrix is edited because its rows give the axes and position
// directly.
void ORV_RenderWindow::Navigate() {
  int screenW = 0, screenH = 0;
  Orv_GetScreenSize(screenW, screenH);
  const float w = static_cast<float>(screenW), h = static_cast<float>(screenH);
  const float dx = static_cast<float>(m_MotionX), dy = static_cast<float>(m_MotionY);
  ORV_Matrix4& c = m_View.cameraMatrix;
  const ORV_Vector3 right(c[0][0], c[0][1], c[0][2]);
  const ORV_Vector3 up(c[1][0], c[1][1], c[1][2]);
  const ORV_Vector3 back(c[2][0], c[2][1], c[2][2]);
  // A copy, not a reference: the turns below first move the camera to the origin and need the old
  // position to put it back.
  const ORV_Vector3 position(c[3][0], c[3][1], c[3][2]);
  const float speed = m_NavigationSpeed;
  switch (m_NavigationMode) {
    case ORV_NAV_MOVE:
      // With speed 100 and a screen 1920 wide, a motion of 192 pixels moves the camera 10 units
      // along its right axis.
      c.Translate(right * (dx / w * speed));
      c.Translate(back * (dy / h * speed));
      break;
    case ORV_NAV_ROTATE: {
      ORV_Matrix4 r(true);
      // On a screen 1080 high, a motion of 540 pixels turns by 540 * 3.14159 / 4320, about 0.393
      // or an eighth of pi.
      r.RotateX(dy * kNavigationPi / (4.0f * h));
      r.RotateY(dx * kNavigationPi / (4.0f * h));
      c.Translate(-position);
      c.PreMultiply(r);
      c.Translate(position);
      break;
    }
    case ORV_NAV_TILT:
      c.Translate(-position);
      c.RotateY(dx * kNavigationPi / (4.0f * w));
      c.Translate(position);
      break;
    // On a screen 1080 high, 108 pixels downwards widen the field by about 1.57 degrees.
    case ORV_NAV_FOV: m_View.fieldOfView += dy / h * 15.70795f; break;
    case ORV_NAV_PAN:
      c.Translate(right * (dx / h * speed));
      // Screen y grows downwards, hence the minus: a drag upwards moves the camera along its up
      // axis.
      c.Translate(up * (-dy / h * speed));
      break;
    default: return;
  }
  m_View.viewMatrix = c;
  m_View.viewMatrix.Invert();
}

bool ORV_RenderWindow::IsRendering() {
  ORV_Lock lock(m_WindowLock);
  return m_Rendering;
}

// Spares the making of a thread that would only be turned away, as during a quick drag, and such
// skipped requests do not count as dropped. The answer can be out of date at once; BeginRendering
// makes the binding decision.
void ORV_RenderWindow::DrawUnlessRendering() {
  if (!IsRendering()) RenderEnvironment();
}

void ORV_RenderWindow::RenderEnvironment() {
  if (!m_Window || !m_System) return;
  // Threads that have ended are joined here, on the thread that made them.
  std::erase_if(m_Threads, [](const std::unique_ptr<ORV_Thread>& t) {
    if (t->IsRunning()) return false;
    t->Join();
    return true;
  });
  auto frame = std::make_shared<Frame>();
  const ORV_System& s = *m_System;
  frame->view = m_View;
  // Only the settings are taken here; ambient and maxIntensity follow in CopyEnvironmentLocked,
  // together with the light they belong to.
  frame->output.settings = Orv_GetEnvironmentSettings(m_System);
  frame->showSolution = s.m_ShowSolution;
  frame->overlayWireframe = s.m_OverlayWireframe;
  frame->showSourcePatch = s.m_ShowSourcePatch;
  frame->frontShading = s.m_FrontShading;
  frame->backShading = s.m_BackShading;
  auto thread = std::make_unique<ORV_Thread>();
  // The lambda shares ownership of the frame, which thus outlives this call. It also holds this,
  // so the window object must not go before the thread has been joined.
  thread->Start([this, frame] { Draw(*frame); });
  m_Threads.push_back(std::move(thread));
}

// Asks no drawing to stop: the wait lasts until each has finished or has noticed a cancel by
// itself.
void ORV_RenderWindow::WaitForDrawings() {
  for (auto& thread : m_Threads) thread->Join();
  m_Threads.clear();
}

// Tests and sets m_Rendering under one lock, so two threads cannot both get in. A refusal because
// of a cancel clears the flag again and is not counted in m_Dropped. Each true result needs one
// EndRendering.
bool ORV_RenderWindow::BeginRendering() {
  ORV_Lock lock(m_WindowLock);
  if (m_Rendering) {
    ++m_Dropped;
    return false;
  }
  m_Rendering = true;
  if (m_System->GetProgressDlg()->IsCancelled()) {
    m_Rendering = false;
    return false;
  }
  return true;
}

void ORV_RenderWindow::EndRendering() {
  ORV_Lock lock(m_WindowLock);
  m_Rendering = false;
}

void ORV_RenderWindow::Draw(const Frame& request) {
  if (!BeginRendering()) return;
  Frame frame = request;
  CopyEnvironment(frame);
  // The calculation comes first: the drawing takes the time it leaves. Only
  // after the copy, so the environment lock is never held at low priority.
  Orv_SetBackgroundPriority();
  // After a cancel DrawCopy has already ended the draw itself, so this block, with its EndDraw and
  // the count, is for complete drawings only.
  if (DrawCopy(frame)) {
    m_Device.Flush();
    m_Device.UpdateFrameBuffer();
    m_Device.EndDraw();
    ++m_Done;
  }
  Invalidate(nullptr, false);
  UpdateWindow();
  EndRendering();
}

void ORV_RenderWindow::CopyEnvironment(Frame& frame) {
  {
    ORV_Lock lock(m_System->m_EnvironmentLock);
    CopyEnvironmentLocked(frame);
  }
  // The output adjustment (gamma above all) is most of the reading's work;
  // it runs on the copy, without the lock.
  for (Frame::Element& e : frame.elements)
    for (int i = 0; i < 3; ++i)
      e.exitance[i] = Orv_AdjustExitance(frame.output, e.exitance[i], e.color[i], true, false);
}

void ORV_RenderWindow::CopyEnvironmentLocked(Frame& frame) {
  const ORV_Environment* env = m_System->GetEnvironment();
  frame.output.ambient = env->m_Ambient;
  frame.output.maxIntensity = env->m_MaxIntensity;
  const ORV_Patch* shooter = m_System->m_Shooter;
  // The calculation waits while the copy runs: room for all of it first,
  // rather than moving it as it grows.
  frame.patches.reserve(static_cast<size_t>(std::max(env->NumPatches(), 0)));
  // The clamp to zero matters because a negative count cast to size_t would become an enormous
  // request.
  frame.elements.reserve(static_cast<size_t>(std::max(env->NumElements(), 0)));
  for (ORV_Instance* instance : env->m_Instances) {
    if (!instance) continue;
    for (ORV_Patch* patch : instance->m_Patches) {
      if (!patch) continue;
      Frame::Patch p;
      const ORV_Surface* surface = patch->GetSurface();
      // A patch without a surface is drawn opaque.
      p.alpha = surface ? surface->m_Opacity : 1.0f;
      p.unsent = patch->m_Unshot;
      p.shooter = patch == shooter;
      for (int i = 0; i < 3; ++i) {
        if (!patch->m_Vertex[i]) continue;
        p.corner[i] = patch->m_Vertex[i]->m_Position;
        p.normal[i] = patch->m_Vertex[i]->m_Normal;
      }
      // A patch's elements lie together in the shared list. Patches with 4 and 2 usable elements
      // get first 0, count 4 and first 4, count 2; the count comes from the list's growth because
      // elements lacking a vertex are left out.
      p.first = frame.elements.size();
      for (const ORV_Element* element : patch->m_Elements) {
        if (!element || !element->m_Vertex[0] || !element->m_Vertex[1] || !element->m_Vertex[2]) continue;
        Frame::Element e;
        for (int i = 0; i < 3; ++i) {
          e.position[i] = element->m_Vertex[i]->m_Position;
          e.exitance[i] = element->m_Vertex[i]->m_Exitance;
          e.color[i] = element->m_Vertex[i]->m_Color;
        }
        e.partner = element->m_Partner != nullptr;
        frame.elements.push_back(e);
      }
      p.count = frame.elements.size() - p.first;
      frame.patches.push_back(p);
    }
  }
}

// Needs the gate held, since it sets state on the shared device. On true the draw is still open
// and Draw must end it; on false it is already closed.
bool ORV_RenderWindow::DrawCopy(const Frame& frame) {
  ORV_GraphicsDevice& d = m_Device;
  const ORV_RadProgressDlg* dialog = m_System->GetProgressDlg();
  const uint32_t shading = frame.showSolution ? 1 : 0;
  d.BeginDraw();
  d.EnableDepthBuffer(true);
  d.SetBlendMode(0);
  d.SetShadeMode(shading);
  d.SetPolygonMode(frame.frontShading, frame.backShading);
  d.SetModelMatrix(frame.view.viewMatrix);
  if (frame.view.perspective)
    d.Perspective(frame.view.fieldOfView, frame.view.aspect, frame.view.zNear, frame.view.zFar);
  d.Clear();

  for (const Frame::Patch& patch : frame.patches) {
    if (dialog->IsCancelled()) {
      d.Flush();
      d.EndDraw();
      return false;
    }
    const float a = patch.alpha;
    for (size_t k = patch.first; k < patch.first + patch.count; ++k) {
      const Frame::Element& e = frame.elements[k];
      const bool blend = a != 1.0f;
      if (blend) d.SetBlendMode(4);
      d.BeginDrawMode(4);
      for (int i = 0; i < 3; ++i) {
        // The solution has a colour per corner; unsent energy is one value for the whole patch,
        // shown as stored, without the output adjustment.
        const ORV_Color3& c = frame.showSolution ? e.exitance[i] : patch.unsent;
        d.SetColor(c.r, c.g, c.b, a);
        d.AddVertex(e.position[i]);
      }
      d.EndDrawMode();
      // Back to mode 0 before the outlines and the next element, which may belong to an opaque
      // patch.
      if (blend) d.SetBlendMode(0);

      if (frame.overlayWireframe) {
        // Outlines in colours set off from the light under them; the halves of
        // a bisected pair each invert a different channel per corner.
        d.SetPolygonMode(1, 1);
        // An outline lies in the same plane as its filled triangle, so a depth test could hide
        // parts of it.
        d.EnableDepthBuffer(false);
        d.BeginDrawMode(4);
        for (int i = 0; i < 3; ++i) {
          const ORV_Color3& c = e.exitance[i];
          // For light (0.2, 0.5, 0.9), corner 0 of a paired element gets (0.8, 0.5, 0.9), while an
          // element without a partner gets (0.8, 0.5, 0.1) there.
          if (e.partner)
            d.SetColor(i == 0 ? 1.0f - c.r : c.r, i == 1 ? 1.0f - c.g : c.g, i == 2 ? 1.0f - c.b : c.b, a);
          else
            d.SetColor(1.0f - c.r, 1.0f - c.g, 1.0f - c.b, a);
          d.AddVertex(e.position[i]);
        }
        d.EndDrawMode();
        d.EnableDepthBuffer(true);
        d.SetPolygonMode(frame.frontShading, frame.backShading);
      }
    }

    if (frame.showSourcePatch && patch.shooter) DrawSourceMarker(d, patch.corner, patch.normal, shading);
  }
  return true;
}
