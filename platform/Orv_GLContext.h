#pragma once
// Device contexts and OpenGL rendering contexts, the drawing services a
// window's OpenGL view needs from the operating system.
//
// A device context is a drawing surface of a fixed size: an offscreen OpenGL
// surface (a pbuffer on Mesa's surfaceless EGL platform), so the same drawing
// runs with a display, without one, and in tests. Its pixel format must be
// chosen and set before a rendering context is made for it. Presenting
// (Orv_SwapBuffers) reads the finished image and hands it to the context's
// present handler: the window that owns the context shows it.
//
// A rendering context is current on at most one thread at a time; it is made
// current with Orv_MakeCurrent and released with Orv_MakeCurrent(dc, null)
// on the same thread. Failures answer false or null and change nothing.

#include <cstdint>
#include <functional>

struct ORV_DeviceContextData;
typedef ORV_DeviceContextData* ORV_DeviceContext;
struct ORV_GLContextData;
typedef ORV_GLContextData* ORV_GLContext;

// What a caller asks of a pixel format.
struct ORV_PixelFormatRequest {
  bool drawToWindow = true;
  bool supportOpenGL = true;
  bool doubleBuffer = true;
  bool rgba = true;
  int colorBits = 32;
  int depthBits = 16;
};

// True when this machine can make OpenGL contexts (the EGL library and a
// Mesa driver are there). Asks once and remembers.
bool Orv_GLAvailable();

// A device context of width x height pixels (at least 1 x 1); null when
// OpenGL is not available or the size is not positive.
ORV_DeviceContext Orv_CreateDeviceContext(int width, int height);
// Deletes the device context; its rendering contexts must be deleted first.
void Orv_DeleteDeviceContext(ORV_DeviceContext dc);
int Orv_GetDeviceWidth(ORV_DeviceContext dc);
int Orv_GetDeviceHeight(ORV_DeviceContext dc);

// The best pixel format of the device for the request, as a number above 0;
// 0 when none fits (an OpenGL format that is not RGBA, or more than 32 colour
// or 24 depth bits).
int Orv_ChoosePixelFormat(ORV_DeviceContext dc, const ORV_PixelFormatRequest& request);
// Sets the device's pixel format once; false for an unknown format or when a
// format is already set.
bool Orv_SetPixelFormat(ORV_DeviceContext dc, int format);

// A rendering context for the device (compatibility profile: OpenGL 1.1 and
// GLU work); null before a pixel format is set.
ORV_GLContext Orv_CreateGLContext(ORV_DeviceContext dc);
// Deletes a rendering context; it is released first when it is current on the
// calling thread. False for null.
bool Orv_DeleteGLContext(ORV_GLContext context);
// Makes context current on the calling thread, drawing to dc; a null context
// releases the thread's current context.
bool Orv_MakeCurrent(ORV_DeviceContext dc, ORV_GLContext context);
// The rendering context current on the calling thread, or null.
ORV_GLContext Orv_GetCurrentGLContext();

// Presents the finished image: reads it from the device (the calling thread's
// current context must draw to dc) and calls the present handler with its
// RGBA pixels, rows from the bottom. False when no context is current on dc.
bool Orv_SwapBuffers(ORV_DeviceContext dc);
// Installs who receives presented images (called on the presenting thread);
// an empty handler removes it.
using ORV_PresentHandler = std::function<void(const uint32_t* rgba, int width, int height)>;
void Orv_SetPresentHandler(ORV_DeviceContext dc, ORV_PresentHandler handler);
