/*
 * Implements windows as plain records whose behaviour comes from the procedure of their registered
 * class. Marked areas gather in the window until Orv_UpdateWindow sends a paint message;
 * Orv_DefWindowProc then clears the mark and calls the viewer. Drawing takes the other path: the
 * device context's present handler copies the image into the window and calls the same viewer. One
 * global lock guards the shared tables and screen state, a lock per window its paint state, and
 * both are released before callbacks run.
 */
#include "platform/Orv_Window.h"

#include <algorithm>
#include <map>
#include <mutex>

struct ORV_PlainWindow {
  ORV_CreateInfo info;
  ORV_WindowClassInfo windowClass;
  void* userData = nullptr;
  bool visible = false;
  // Starts at (0, 0) whatever position the create info holds; Orv_SetWindowOrigin changes it.
  int originX = 0, originY = 0;
  ORV_DeviceContext dc = nullptr;

  // Shared with threads that invalidate, paint and present.
  std::mutex lock;
  // Meaningful only while hasInvalid is true.
  ORV_Rect invalid;
  bool hasInvalid = false;
  int paints = 0;
  // One value per pixel, imageWidth * imageHeight in all, replaced as a whole under the lock.
  std::vector<uint32_t> image;
  int imageWidth = 0, imageHeight = 0;
  std::function<void()> viewer;
};

struct ORV_PopupMenuData {
  std::vector<std::pair<int, std::string>> items;
};

namespace {

std::mutex g_Lock;  // guards the classes, the screen, the capture and the chooser

std::map<std::string, ORV_WindowClassInfo>& Classes() {
  static std::map<std::string, ORV_WindowClassInfo> classes;
  return classes;
}

int g_ScreenWidth = 1920, g_ScreenHeight = 1080;
int g_CursorX = 0, g_CursorY = 0;
ORV_PlainWindowHandle g_Capture = nullptr;

ORV_MenuChooser& Chooser() {
  static ORV_MenuChooser chooser;
  return chooser;
}

// Copies the viewer under the lock and calls it after the release. A viewer that fetches the image
// through Orv_GetPresentedImage takes the same lock, which is not recursive, and would otherwise
// deadlock.
void CallViewer(ORV_PlainWindowHandle window) {
  std::function<void()> viewer;
  {
    std::lock_guard<std::mutex> guard(window->lock);
    viewer = window->viewer;
  }
  if (viewer) viewer();
}

}  // namespace

bool Orv_IsWindowClassRegistered(const std::string& name) {
  std::lock_guard<std::mutex> guard(g_Lock);
  return Classes().count(name) != 0;
}

bool Orv_RegisterWindowClass(const std::string& name, const ORV_WindowClassInfo& info) {
  if (name.empty() || !info.procedure) return false;
  std::lock_guard<std::mutex> guard(g_Lock);
  // emplace leaves an existing entry alone and reports false, so the first registration of a name
  // stays in force.
  return Classes().emplace(name, info).second;
}

ORV_PlainWindowHandle Orv_CreatePlainWindow(const ORV_CreateInfo& info) {
  if (info.width < 0 || info.height < 0) return nullptr;
  ORV_WindowClassInfo windowClass;
  {
    std::lock_guard<std::mutex> guard(g_Lock);
    auto found = Classes().find(info.className);
    if (found == Classes().end()) return nullptr;
    // The window gets its own copy of the class, so sending messages needs neither the map nor the
    // global lock.
    windowClass = found->second;
  }
  auto* window = new ORV_PlainWindow;
  window->info = info;
  window->windowClass = windowClass;
  window->visible = (info.style & ORV_WS_VISIBLE) != 0;
  // The procedure gets a pointer to a local copy: its changes don't reach the window, and the
  // pointer ends with this call. The answer to the message is not looked at.
  ORV_CreateInfo copy = info;
  Orv_SendMessage(window, ORV_MSG_CREATE, 0, reinterpret_cast<intptr_t>(&copy));
  return window;
}

bool Orv_DestroyPlainWindow(ORV_PlainWindowHandle window) {
  if (!window) return false;
  // Sent first, while the user data, the title and the device context can still be used by the
  // procedure.
  Orv_SendMessage(window, ORV_MSG_DESTROY, 0, 0);
  {
    std::lock_guard<std::mutex> guard(g_Lock);
    // Otherwise Orv_GetCapture would go on returning a deleted window.
    if (g_Capture == window) g_Capture = nullptr;
  }
  // Must precede the delete, because the context's present handler holds a plain pointer to the
  // window.
  Orv_DeleteDeviceContext(window->dc);
  delete window;
  return true;
}

void Orv_SetWindowUserData(ORV_PlainWindowHandle window, void* data) {
  if (window) window->userData = data;
}

void* Orv_GetWindowUserData(ORV_PlainWindowHandle window) { return window ? window->userData : nullptr; }

intptr_t Orv_SendMessage(ORV_PlainWindowHandle window, unsigned int message, uintptr_t wParam, intptr_t lParam) {
  if (!window) return 0;
  return window->windowClass.procedure(window, message, wParam, lParam);
}

// A procedure that handles the paint message itself must still pass it on to here, or the area
// stays marked, the count stands still and the viewer is not called.
intptr_t Orv_DefWindowProc(ORV_PlainWindowHandle window, unsigned int message, uintptr_t, intptr_t) {
  if (window && message == ORV_MSG_PAINT) {
    {
      std::lock_guard<std::mutex> guard(window->lock);
      window->hasInvalid = false;
      window->invalid = ORV_Rect{};
      ++window->paints;
    }
    CallViewer(window);
  }
  return 0;
}

ORV_Rect Orv_GetClientRect(ORV_PlainWindowHandle window) {
  if (!window) return ORV_Rect{};
  return ORV_Rect{0, 0, window->info.width, window->info.height};
}

std::string Orv_GetWindowTitle(ORV_PlainWindowHandle window) { return window ? window->info.title : ""; }
void Orv_SetWindowTitle(ORV_PlainWindowHandle window, const std::string& title) {
  if (window) window->info.title = title;
}
uint32_t Orv_GetWindowStyle(ORV_PlainWindowHandle window) { return window ? window->info.style : 0; }
uint32_t Orv_GetWindowExStyle(ORV_PlainWindowHandle window) { return window ? window->info.exStyle : 0; }
ORV_WindowHandle Orv_GetWindowParent(ORV_PlainWindowHandle window) { return window ? window->info.parent : nullptr; }

void Orv_ShowPlainWindow(ORV_PlainWindowHandle window, bool show) {
  if (window) window->visible = show;
}

bool Orv_IsWindowVisible(ORV_PlainWindowHandle window) { return window && window->visible; }

void Orv_InvalidateWindow(ORV_PlainWindowHandle window, const ORV_Rect* rect, bool) {
  if (!window) return;
  // Taken before the lock, with the client area standing in for a null rectangle.
  ORV_Rect area = rect ? *rect : Orv_GetClientRect(window);
  std::lock_guard<std::mutex> guard(window->lock);
  if (!window->hasInvalid) {
    window->invalid = area;
    window->hasInvalid = true;
    return;
  }
  ORV_Rect& r = window->invalid;
  // Keeps one bounding box instead of a list: (0, 0, 10, 10) joined with (20, 5, 30, 15) gives (0,
  // 0, 30, 15), which also covers the gap between them.
  r = ORV_Rect{std::min(r.left, area.left), std::min(r.top, area.top), std::max(r.right, area.right),
               std::max(r.bottom, area.bottom)};
}

void Orv_UpdateWindow(ORV_PlainWindowHandle window) {
  if (!window) return;
  bool needed;
  {
    std::lock_guard<std::mutex> guard(window->lock);
    needed = window->hasInvalid;
  }
  // Sent after the lock is released, since Orv_DefWindowProc takes it again on this thread.
  if (needed) Orv_SendMessage(window, ORV_MSG_PAINT, 0, 0);
}

ORV_Rect Orv_GetInvalidRect(ORV_PlainWindowHandle window) {
  if (!window) return ORV_Rect{};
  std::lock_guard<std::mutex> guard(window->lock);
  return window->hasInvalid ? window->invalid : ORV_Rect{};
}

int Orv_GetPaintCount(ORV_PlainWindowHandle window) {
  if (!window) return 0;
  std::lock_guard<std::mutex> guard(window->lock);
  return window->paints;
}

ORV_DeviceContext Orv_GetWindowDC(ORV_PlainWindowHandle window) {
  if (!window) return nullptr;
  if (!window->dc) {
    // A window may have zero width or height, but the context is asked for at least one pixel each
    // way.
    window->dc = Orv_CreateDeviceContext(std::max(window->info.width, 1), std::max(window->info.height, 1));
    Orv_SetPresentHandler(window->dc, [window](const uint32_t* rgba, int width, int height) {
      {
        std::lock_guard<std::mutex> guard(window->lock);
        // Copies the pixels, so readers don't depend on the context's buffer. The sizes are
        // widened before multiplying so that the product isn't computed in int.
        window->image.assign(rgba, rgba + static_cast<size_t>(width) * static_cast<size_t>(height));
        window->imageWidth = width;
        window->imageHeight = height;
      }
      CallViewer(window);
    });
  }
  return window->dc;
}

void Orv_ReleaseWindowDC(ORV_PlainWindowHandle, ORV_DeviceContext) {}

std::vector<uint32_t> Orv_GetPresentedImage(ORV_PlainWindowHandle window, int& width, int& height) {
  // Set first so that a null window also leaves defined sizes.
  width = height = 0;
  if (!window) return {};
  std::lock_guard<std::mutex> guard(window->lock);
  width = window->imageWidth;
  height = window->imageHeight;
  return window->image;
}

void Orv_SetWindowViewer(ORV_PlainWindowHandle window, std::function<void()> viewer) {
  if (!window) return;
  std::lock_guard<std::mutex> guard(window->lock);
  window->viewer = std::move(viewer);
}

void Orv_SetScreenSize(int width, int height) {
  std::lock_guard<std::mutex> guard(g_Lock);
  // Keeps both sizes at 1 or more, so a caller may divide by them.
  g_ScreenWidth = std::max(width, 1);
  g_ScreenHeight = std::max(height, 1);
}

void Orv_GetScreenSize(int& width, int& height) {
  std::lock_guard<std::mutex> guard(g_Lock);
  width = g_ScreenWidth;
  height = g_ScreenHeight;
}

void Orv_SetCursorPos(int x, int y) {
  std::lock_guard<std::mutex> guard(g_Lock);
  g_CursorX = x;
  g_CursorY = y;
}

void Orv_GetCursorPos(int& x, int& y) {
  std::lock_guard<std::mutex> guard(g_Lock);
  x = g_CursorX;
  y = g_CursorY;
}

void Orv_SetWindowOrigin(ORV_PlainWindowHandle window, int x, int y) {
  if (!window) return;
  window->originX = x;
  window->originY = y;
}

// Changes the point in place: with the origin at (100, 50), client (5, 7) becomes (105, 57).
void Orv_ClientToScreen(ORV_PlainWindowHandle window, int& x, int& y) {
  if (!window) return;
  x += window->originX;
  y += window->originY;
}

void Orv_SetCapture(ORV_PlainWindowHandle window) {
  std::lock_guard<std::mutex> guard(g_Lock);
  g_Capture = window;
}

void Orv_ReleaseCapture() {
  std::lock_guard<std::mutex> guard(g_Lock);
  g_Capture = nullptr;
}

ORV_PlainWindowHandle Orv_GetCapture() {
  std::lock_guard<std::mutex> guard(g_Lock);
  return g_Capture;
}

ORV_PopupMenu Orv_CreatePopupMenu() { return new ORV_PopupMenuData; }

void Orv_AppendMenuItem(ORV_PopupMenu menu, int id, const std::string& text) {
  if (menu) menu->items.emplace_back(id, text);
}

int Orv_GetMenuItemCount(ORV_PopupMenu menu) { return menu ? static_cast<int>(menu->items.size()) : 0; }

std::string Orv_GetMenuItemText(ORV_PopupMenu menu, int index) {
  // A null menu counts as having no items, so this range check also keeps the line below from
  // using a null pointer.
  if (index < 0 || index >= Orv_GetMenuItemCount(menu)) return "";
  return menu->items[static_cast<size_t>(index)].second;
}

int Orv_GetMenuItemId(ORV_PopupMenu menu, int index) {
  // 0 stands for no such item, so an item whose own id is 0 looks the same to the caller.
  if (index < 0 || index >= Orv_GetMenuItemCount(menu)) return 0;
  return menu->items[static_cast<size_t>(index)].first;
}

void Orv_DestroyPopupMenu(ORV_PopupMenu menu) { delete menu; }

void Orv_SetMenuChooser(ORV_MenuChooser chooser) {
  std::lock_guard<std::mutex> guard(g_Lock);
  Chooser() = std::move(chooser);
}

void Orv_TrackPopupMenu(ORV_PopupMenu menu, int x, int y, ORV_PlainWindowHandle window) {
  ORV_MenuChooser chooser;
  {
    std::lock_guard<std::mutex> guard(g_Lock);
    // Copied so that the global lock is free while the menu is up; the chooser may then call
    // Orv_GetCursorPos or other functions that need it.
    chooser = Chooser();
  }
  if (!menu || !chooser) return;
  const int picked = chooser(menu, x, y);
  // Covers the chooser's -1 for nothing picked as well as an index past the end; no command is
  // sent.
  if (picked < 0 || picked >= Orv_GetMenuItemCount(menu)) return;
  // Only the low 16 bits of the id travel: 1200 arrives unchanged, 70000 as 4464.
  Orv_SendMessage(window, ORV_MSG_COMMAND, static_cast<uintptr_t>(Orv_GetMenuItemId(menu, picked)) & 0xFFFFu, 0);
}
