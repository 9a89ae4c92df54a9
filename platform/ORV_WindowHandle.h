#pragma once
// An opaque handle to a window of the platform layer (a dialog, a panel, the
// host's root window). Null means "no window".

struct ORV_NativeWindow;
typedef ORV_NativeWindow* ORV_WindowHandle;
