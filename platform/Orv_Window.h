#pragma once
// Plain windows of the platform layer: named window classes with a window
// procedure, windows made from them with a rectangle, a parent and a
// pointer-sized user value, and the messages a procedure receives.
//
// A window here is a rectangle that receives messages; a front end shows it:
// the desktop app puts a Qt widget on it that forwards the mouse and paints
// what the window presents (Orv_SetWindowViewer), tests send the messages
// themselves. Every call except Orv_InvalidateWindow and Orv_UpdateWindow
// belongs to the thread that made the window; those two may come from any
// thread and run the paint message on the caller's thread.
//
// Coordinates: a window's client area starts at (0, 0); screen coordinates
// are the client's plus the window's screen origin (Orv_SetWindowOrigin).
// The screen has a size and one cursor position, both settable.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/ORV_WindowHandle.h"
#include "platform/Orv_GLContext.h"

struct ORV_PlainWindow;
typedef ORV_PlainWindow* ORV_PlainWindowHandle;
struct ORV_PopupMenuData;
typedef ORV_PopupMenuData* ORV_PopupMenu;

// Messages. Mouse messages carry the button state in wParam and the client
// position in lParam (Orv_MakePointParam); a command its id in the low 16
// bits of wParam.
enum : unsigned int {
  ORV_MSG_CREATE = 1,
  ORV_MSG_DESTROY,
  ORV_MSG_PAINT,
  ORV_MSG_ERASEBKGND,
  ORV_MSG_COMMAND,
  ORV_MSG_MOUSEMOVE,
  ORV_MSG_LBUTTONDOWN,
  ORV_MSG_LBUTTONUP,
  ORV_MSG_LBUTTONDBLCLK,
  ORV_MSG_RBUTTONDOWN,
  ORV_MSG_RBUTTONUP,
  ORV_MSG_MBUTTONDOWN,
  ORV_MSG_MBUTTONUP,
  ORV_MSG_SIZE
};

// Window styles.
enum : uint32_t {
  ORV_WS_CHILD = 1u << 0,
  ORV_WS_VISIBLE = 1u << 1,
  ORV_WS_OVERLAPPED = 1u << 2,
  ORV_WS_EX_TOPMOST = 1u << 8
};
// Class styles: repaint the whole window when its width or height changes.
enum : uint32_t { ORV_CS_HREDRAW = 1u << 0, ORV_CS_VREDRAW = 1u << 1 };

using ORV_WindowProc = intptr_t (*)(ORV_PlainWindowHandle window, unsigned int message, uintptr_t wParam,
                                    intptr_t lParam);

struct ORV_Rect {
  int left = 0, top = 0, right = 0, bottom = 0;
};

// A window class.
struct ORV_WindowClassInfo {
  uint32_t style = 0;
  ORV_WindowProc procedure = nullptr;
  std::string menuName;
};

// What a window is made from; a procedure hook may change it before the
// window exists.
struct ORV_CreateInfo {
  std::string className;
  std::string title;
  uint32_t exStyle = 0;
  uint32_t style = 0;
  int x = 0, y = 0, width = 0, height = 0;
  ORV_WindowHandle parent = nullptr;
  std::string menuName;
};

bool Orv_IsWindowClassRegistered(const std::string& name);
// Registers a class; false when the name is empty, taken, or the class has no
// procedure.
bool Orv_RegisterWindowClass(const std::string& name, const ORV_WindowClassInfo& info);

// Makes a window of a registered class (null for an unknown class or a
// negative size) and sends it ORV_MSG_CREATE with lParam pointing to info.
ORV_PlainWindowHandle Orv_CreatePlainWindow(const ORV_CreateInfo& info);
// Sends ORV_MSG_DESTROY, then deletes the window. False for null.
bool Orv_DestroyPlainWindow(ORV_PlainWindowHandle window);

void Orv_SetWindowUserData(ORV_PlainWindowHandle window, void* data);
void* Orv_GetWindowUserData(ORV_PlainWindowHandle window);
// Calls the window's procedure; 0 for null.
intptr_t Orv_SendMessage(ORV_PlainWindowHandle window, unsigned int message, uintptr_t wParam, intptr_t lParam);
// The processing of a message nobody handled: 0, except that a paint
// message validates the window.
intptr_t Orv_DefWindowProc(ORV_PlainWindowHandle window, unsigned int message, uintptr_t wParam, intptr_t lParam);

inline intptr_t Orv_MakePointParam(int x, int y) {
  return static_cast<intptr_t>((static_cast<uint32_t>(y) << 16) | (static_cast<uint32_t>(x) & 0xFFFFu));
}
inline int Orv_PointParamX(intptr_t lParam) { return static_cast<int16_t>(lParam & 0xFFFF); }
inline int Orv_PointParamY(intptr_t lParam) { return static_cast<int16_t>((lParam >> 16) & 0xFFFF); }

ORV_Rect Orv_GetClientRect(ORV_PlainWindowHandle window);
std::string Orv_GetWindowTitle(ORV_PlainWindowHandle window);
void Orv_SetWindowTitle(ORV_PlainWindowHandle window, const std::string& title);
uint32_t Orv_GetWindowStyle(ORV_PlainWindowHandle window);
uint32_t Orv_GetWindowExStyle(ORV_PlainWindowHandle window);
ORV_WindowHandle Orv_GetWindowParent(ORV_PlainWindowHandle window);
void Orv_ShowPlainWindow(ORV_PlainWindowHandle window, bool show);
bool Orv_IsWindowVisible(ORV_PlainWindowHandle window);

// Marks the rectangle (the whole client area for null) as needing a paint.
void Orv_InvalidateWindow(ORV_PlainWindowHandle window, const ORV_Rect* rect, bool erase);
// Sends the paint message when part of the window needs one.
void Orv_UpdateWindow(ORV_PlainWindowHandle window);
// The area marked since the last paint (empty when none).
ORV_Rect Orv_GetInvalidRect(ORV_PlainWindowHandle window);
// How many paint messages the window has been sent.
int Orv_GetPaintCount(ORV_PlainWindowHandle window);

// The window's device context, made on first use at the client size and kept
// until the window is destroyed; the release only forgets the caller's use.
ORV_DeviceContext Orv_GetWindowDC(ORV_PlainWindowHandle window);
void Orv_ReleaseWindowDC(ORV_PlainWindowHandle window, ORV_DeviceContext dc);
// The last image the window's device context presented (RGBA, rows from the
// bottom); empty before the first.
std::vector<uint32_t> Orv_GetPresentedImage(ORV_PlainWindowHandle window, int& width, int& height);
// Called after each presented image and each paint, on that thread; an empty
// function removes it. The desktop app's widget repaints itself from it.
void Orv_SetWindowViewer(ORV_PlainWindowHandle window, std::function<void()> viewer);

// The screen and its cursor.
void Orv_SetScreenSize(int width, int height);
void Orv_GetScreenSize(int& width, int& height);
void Orv_SetCursorPos(int x, int y);
void Orv_GetCursorPos(int& x, int& y);
void Orv_SetWindowOrigin(ORV_PlainWindowHandle window, int x, int y);
void Orv_ClientToScreen(ORV_PlainWindowHandle window, int& x, int& y);
// Mouse capture: the window that receives the mouse while a button is held.
void Orv_SetCapture(ORV_PlainWindowHandle window);
void Orv_ReleaseCapture();
ORV_PlainWindowHandle Orv_GetCapture();

// Pop-up menus of string items with command ids.
ORV_PopupMenu Orv_CreatePopupMenu();
void Orv_AppendMenuItem(ORV_PopupMenu menu, int id, const std::string& text);
int Orv_GetMenuItemCount(ORV_PopupMenu menu);
std::string Orv_GetMenuItemText(ORV_PopupMenu menu, int index);
int Orv_GetMenuItemId(ORV_PopupMenu menu, int index);
void Orv_DestroyPopupMenu(ORV_PopupMenu menu);
// Shows the menu at the screen position for the window; the item the user
// picks is sent to the window as ORV_MSG_COMMAND. Who shows menus is the
// front end's menu chooser: it answers the picked item's index, or -1.
// Without a chooser nothing is picked.
using ORV_MenuChooser = std::function<int(ORV_PopupMenu menu, int x, int y)>;
void Orv_SetMenuChooser(ORV_MenuChooser chooser);
void Orv_TrackPopupMenu(ORV_PopupMenu menu, int x, int y, ORV_PlainWindowHandle window);
