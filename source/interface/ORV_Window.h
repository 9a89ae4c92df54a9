#pragma once
// ORV_Window: a small window class over the platform's plain windows. An
// object makes its window (registering a window class when needed), receives
// the window's messages through its virtual operations, and destroys it.
//
// Contract: one window per object at a time; the handle is null while no
// window exists. The shared window procedure finds the object through the
// window's user data: destroy, paint, erase-background, command and the mouse
// messages (move, left, right and middle button down and up) reach the
// matching operation and count as handled; double-clicks and every other
// message get the platform's default processing. Derived classes add their
// own Create after these operations.

#include <cstdint>

#include "platform/Orv_Window.h"

class ORV_Window {
 public:
  ORV_Window() = default;
  ORV_Window(const ORV_Window&) = delete;
  ORV_Window& operator=(const ORV_Window&) = delete;

  // Hooks that may change the structures; false vetoes the creation.
  virtual bool PreCreateWindow(ORV_CreateInfo& info);
  virtual bool PreCreateClass(ORV_WindowClassInfo& windowClass);
  // Routes one message to the operations below; 0 when it was not handled.
  virtual intptr_t WindowMessageProc(unsigned int message, uintptr_t wParam, intptr_t lParam);
  virtual void OnCreate(const ORV_CreateInfo& info);
  // The four below give the message the platform's default processing.
  virtual intptr_t OnDestroy();
  virtual intptr_t OnEraseBkgnd();
  virtual intptr_t OnPaint();
  virtual void OnCommand(int id, uintptr_t wParam, intptr_t lParam);
  virtual intptr_t OnMouseCommand(unsigned int message, uintptr_t wParam, intptr_t lParam);
  virtual ~ORV_Window();
  // Makes the window: with a class name that is registered, that class;
  // without one, a new class "ORVWINDOW<n>" with the first n of a counter
  // shared by all windows whose name is free. The rectangle gives position
  // and size. False when a hook vetoes, registration fails or the window
  // cannot be made.
  virtual bool Create(const char* className, const char* title, uint32_t exStyle, uint32_t style, const ORV_Rect& rect,
                      ORV_WindowHandle parent, const char* menuName);
  // Destroys the window and clears the handle.
  virtual void Destroy();

  void ShowWindow(bool show);
  void UpdateWindow();
  void Invalidate(const ORV_Rect* rect, bool erase);
  void SetWindowText(const char* text);
  // Invalidates the band of the client area from max(y, 0) to max(y, 0) +
  // height without erasing, then updates the window.
  void InvalidateScanline(int y, int height);

  ORV_PlainWindowHandle GetHandle() const { return m_Window; }

 protected:
  ORV_PlainWindowHandle m_Window = nullptr;

 private:
  static intptr_t SharedProcedure(ORV_PlainWindowHandle window, unsigned int message, uintptr_t wParam,
                                  intptr_t lParam);
};
