/*
 * Wraps one platform window per object and turns its messages into virtual calls. Create registers
 * a window class if needed, makes the window and then stores the object in the window's user data,
 * where SharedProcedure looks it up for each message. From there WindowMessageProc picks the
 * operation, and a result of 0 sends the message on to the platform's default processing. Destroy
 * or the destructor ends the window, and a null m_Window means that there is none.
 */
#include "interface/ORV_Window.h"

#include <algorithm>
#include <atomic>
#include <cstdio>

namespace {

// The counter behind the names of classes made for windows without one.
std::atomic<int> g_ClassCounter{0};

}  // namespace

bool ORV_Window::PreCreateWindow(ORV_CreateInfo&) { return true; }

bool ORV_Window::PreCreateClass(ORV_WindowClassInfo&) { return true; }

intptr_t ORV_Window::WindowMessageProc(unsigned int message, uintptr_t wParam, intptr_t lParam) {
  switch (message) {
    case ORV_MSG_DESTROY: OnDestroy(); return 1;
    case ORV_MSG_PAINT: OnPaint(); return 1;
    // Unlike its neighbours, this passes on the operation's own result, so an override returning 0
    // gets the default processing afterwards.
    case ORV_MSG_ERASEBKGND: return OnEraseBkgnd();
    // The id is the low 16 bits: a wParam of 0x10005 gives id 5. The whole wParam is passed too,
    // so the upper bits stay available.
    case ORV_MSG_COMMAND: OnCommand(static_cast<int>(wParam & 0xFFFFu), wParam, lParam); return 1;
    case ORV_MSG_MOUSEMOVE:
    case ORV_MSG_LBUTTONDOWN:
    case ORV_MSG_LBUTTONUP:
    case ORV_MSG_RBUTTONDOWN:
    case ORV_MSG_RBUTTONUP:
    case ORV_MSG_MBUTTONDOWN:
    case ORV_MSG_MBUTTONUP: OnMouseCommand(message, wParam, lParam); return 1;
    default: return 0;
  }
}

void ORV_Window::OnCreate(const ORV_CreateInfo&) {}

intptr_t ORV_Window::OnDestroy() { return Orv_DefWindowProc(m_Window, ORV_MSG_DESTROY, 0, 0); }

intptr_t ORV_Window::OnEraseBkgnd() { return Orv_DefWindowProc(m_Window, ORV_MSG_ERASEBKGND, 0, 0); }

intptr_t ORV_Window::OnPaint() { return Orv_DefWindowProc(m_Window, ORV_MSG_PAINT, 0, 0); }

void ORV_Window::OnCommand(int, uintptr_t, intptr_t) {}

intptr_t ORV_Window::OnMouseCommand(unsigned int message, uintptr_t wParam, intptr_t lParam) {
  return Orv_DefWindowProc(m_Window, message, wParam, lParam);
}

ORV_Window::~ORV_Window() {
  // A derived object is already gone here, so only the base's processing
  // of the destroy message runs; derived classes destroy their window first.
  if (m_Window) {
    // With the user data cleared, SharedProcedure finds no object and leaves the messages of the
    // destruction to the default processing.
    Orv_SetWindowUserData(m_Window, nullptr);
    Orv_DestroyPlainWindow(m_Window);
    m_Window = nullptr;
  }
}

bool ORV_Window::Create(const char* className, const char* title, uint32_t exStyle, uint32_t style,
                        const ORV_Rect& rect, ORV_WindowHandle parent, const char* menuName) {
  if (m_Window) return false;
  std::string name = className ? className : "";
  // A name that is already registered skips this block, so PreCreateClass is not asked and
  // menuName reaches only the window.
  if (name.empty() || !Orv_IsWindowClassRegistered(name)) {
    if (name.empty()) {
      char buffer[32];
      do {
        // Each pass takes a new number: if ORVWINDOW0 is registered, the next try is ORVWINDOW1.
        snprintf(buffer, sizeof buffer, "ORVWINDOW%d", g_ClassCounter.fetch_add(1));
      } while (Orv_IsWindowClassRegistered(buffer));
      name = buffer;
    }
    ORV_WindowClassInfo windowClass;
    windowClass.style = ORV_CS_HREDRAW | ORV_CS_VREDRAW;
    windowClass.procedure = &ORV_Window::SharedProcedure;
    windowClass.menuName = menuName ? menuName : "";
    if (!PreCreateClass(windowClass)) return false;
    if (!Orv_RegisterWindowClass(name, windowClass)) return false;
  }

  ORV_CreateInfo info;
  info.x = rect.left;
  info.y = rect.top;
  info.width = rect.right - rect.left;
  info.height = rect.bottom - rect.top;
  info.parent = parent;
  info.style = style;
  info.exStyle = exStyle;
  info.title = title ? title : "";
  info.className = name;
  info.menuName = menuName ? menuName : "";
  // The hook's changes to info apply to the window and are seen by OnCreate. A veto here leaves a
  // class registered above in place.
  if (!PreCreateWindow(info)) return false;
  m_Window = Orv_CreatePlainWindow(info);
  if (!m_Window) return false;
  // Messages sent while the window is being made come before this line, so OnCreate is called
  // directly once the link exists.
  Orv_SetWindowUserData(m_Window, this);
  OnCreate(info);
  return true;
}

void ORV_Window::Destroy() {
  if (!m_Window) return;
  ORV_PlainWindowHandle window = m_Window;
  // The handle is cleared only after this call, because OnDestroy still passes m_Window on.
  Orv_DestroyPlainWindow(window);
  m_Window = nullptr;
}

void ORV_Window::ShowWindow(bool show) { Orv_ShowPlainWindow(m_Window, show); }

void ORV_Window::UpdateWindow() { Orv_UpdateWindow(m_Window); }

void ORV_Window::Invalidate(const ORV_Rect* rect, bool erase) { Orv_InvalidateWindow(m_Window, rect, erase); }

void ORV_Window::SetWindowText(const char* text) { Orv_SetWindowTitle(m_Window, text ? text : ""); }

void ORV_Window::InvalidateScanline(int y, int height) {
  if (!m_Window) return;
  ORV_Rect band = Orv_GetClientRect(m_Window);
  band.top = std::max(y, 0);
  // Height counts from the clamped top: y = -3 with height 10 gives 0 to 10, not 0 to 7.
  band.bottom = band.top + height;
  Invalidate(&band, false);
  UpdateWindow();
}

intptr_t ORV_Window::SharedProcedure(ORV_PlainWindowHandle window, unsigned int message, uintptr_t wParam,
                                     intptr_t lParam) {
  auto* object = static_cast<ORV_Window*>(Orv_GetWindowUserData(window));
  const intptr_t handled = object ? object->WindowMessageProc(message, wParam, lParam) : 0;
  return handled ? handled : Orv_DefWindowProc(window, message, wParam, lParam);
}
