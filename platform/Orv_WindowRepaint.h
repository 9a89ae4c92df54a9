#pragma once
// Repainting windows of the platform layer. Whoever creates a window (the
// dialog and panel toolkit) installs how it repaints; Orv_RepaintWindow then
// asks for the whole client area to be redrawn without erasing it first and
// the window to be updated at once. A window without a handler is not
// repainted. Handlers run on the calling thread, outside any internal lock, so
// a handler may itself install or remove handlers.

#include <functional>

#include "platform/ORV_WindowHandle.h"

// Installs (or replaces) the repaint handler of window; an empty handler or a
// null window removes it.
void Orv_SetRepaintHandler(ORV_WindowHandle window, std::function<void()> handler);

// Removes the handler of window, if any (call it when the window is destroyed).
void Orv_RemoveRepaintHandler(ORV_WindowHandle window);

// Repaints window through its handler; false when it has none.
bool Orv_RepaintWindow(ORV_WindowHandle window);
