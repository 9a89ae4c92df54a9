/*
 * Draws OpenGL into offscreen EGL pbuffers and hands the finished images to a callback. A device
 * context starts as a bare size; setting its pixel format creates the pbuffer and stores the EGL
 * config from which a rendering context is then made. Making that context current binds it to the
 * pbuffer and records it for the calling thread; presenting reads the pixels back and passes them
 * to the handler. One display, initialised on first use, serves the whole process.
 */
#include "platform/Orv_GLContext.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/gl.h>

#include <cstdlib>
#include <mutex>
#include <vector>

struct ORV_DeviceContextData {
  int width = 0;
  int height = 0;
  int format = 0;
  EGLConfig config = nullptr;
  EGLSurface surface = EGL_NO_SURFACE;
  std::mutex presentLock;  // guards present
  ORV_PresentHandler present;
};

struct ORV_GLContextData {
  EGLContext context = EGL_NO_CONTEXT;
};

namespace {

// The one pixel format this platform offers: RGBA 8-8-8-8 with 16 depth bits,
// drawn offscreen and shown in the window by presenting.
constexpr int kFormat = 1;

thread_local ORV_GLContextData* t_Current = nullptr;

// The surfaceless display, initialised on first use; EGL_NO_DISPLAY when the
// machine has no EGL or no Mesa driver.
EGLDisplay Display() {
  // The initialiser runs once even when several threads arrive together, and a failure is
  // remembered like a success: there is no second try.
  static EGLDisplay display = [] {
    // Mesa's software rasteriser starts a thread per core by default; the
    // preview draws beside a calculation, so it draws on its own thread
    // unless the user chose otherwise.
    setenv("LP_NUM_THREADS", "0", 0);
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getPlatformDisplay) return EGL_NO_DISPLAY;
    EGLDisplay d = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (d == EGL_NO_DISPLAY || !eglInitialize(d, nullptr, nullptr)) return EGL_NO_DISPLAY;
    // EGL keeps this binding per thread, so it covers only the thread that got here first;
    // creating a context or making one current repeats it.
    if (!eglBindAPI(EGL_OPENGL_API)) return EGL_NO_DISPLAY;
    return d;
  }();
  return display;
}

// EGL takes the sizes as minimums, so the config may have more than 16 depth bits.
EGLConfig ChooseConfig(EGLDisplay display) {
  const EGLint attributes[] = {EGL_SURFACE_TYPE,
                               EGL_PBUFFER_BIT,
                               EGL_RENDERABLE_TYPE,
                               EGL_OPENGL_BIT,
                               EGL_RED_SIZE,
                               8,
                               EGL_GREEN_SIZE,
                               8,
                               EGL_BLUE_SIZE,
                               8,
                               EGL_ALPHA_SIZE,
                               8,
                               EGL_DEPTH_SIZE,
                               16,
                               EGL_NONE};
  EGLConfig config = nullptr;
  EGLint count = 0;
  if (!eglChooseConfig(display, attributes, &config, 1, &count) || count < 1) return nullptr;
  return config;
}

}  // namespace

bool Orv_GLAvailable() {
  static const bool available = Display() != EGL_NO_DISPLAY && ChooseConfig(Display()) != nullptr;
  return available;
}

ORV_DeviceContext Orv_CreateDeviceContext(int width, int height) {
  // A non-null device context thus implies a working display, so deletion and format setting use
  // Display() unchecked.
  if (width <= 0 || height <= 0 || !Orv_GLAvailable()) return nullptr;
  auto* dc = new ORV_DeviceContextData;
  dc->width = width;
  dc->height = height;
  return dc;
}

void Orv_DeleteDeviceContext(ORV_DeviceContext dc) {
  if (!dc) return;
  if (dc->surface != EGL_NO_SURFACE) eglDestroySurface(Display(), dc->surface);
  delete dc;
}

int Orv_GetDeviceWidth(ORV_DeviceContext dc) { return dc ? dc->width : 0; }
int Orv_GetDeviceHeight(ORV_DeviceContext dc) { return dc ? dc->height : 0; }

int Orv_ChoosePixelFormat(ORV_DeviceContext dc, const ORV_PixelFormatRequest& request) {
  if (!dc) return 0;
  if (request.supportOpenGL && !request.rgba) return 0;
  if (request.colorBits > 32 || request.depthBits > 24) return 0;
  return kFormat;
}

bool Orv_SetPixelFormat(ORV_DeviceContext dc, int format) {
  if (!dc || format != kFormat || dc->format != 0) return false;
  EGLDisplay display = Display();
  EGLConfig config = ChooseConfig(display);
  if (!config) return false;
  const EGLint attributes[] = {EGL_WIDTH, dc->width, EGL_HEIGHT, dc->height, EGL_NONE};
  EGLSurface surface = eglCreatePbufferSurface(display, config, attributes);
  if (surface == EGL_NO_SURFACE) return false;
  // Written only once the surface exists: a failed attempt leaves the format at 0, and the call
  // may be repeated.
  dc->config = config;
  dc->surface = surface;
  dc->format = format;
  return true;
}

ORV_GLContext Orv_CreateGLContext(ORV_DeviceContext dc) {
  if (!dc || dc->format == 0) return nullptr;
  // The thread's API binding decides the kind of context: desktop OpenGL.
  eglBindAPI(EGL_OPENGL_API);
  EGLContext context = eglCreateContext(Display(), dc->config, EGL_NO_CONTEXT, nullptr);
  if (context == EGL_NO_CONTEXT) return nullptr;
  auto* data = new ORV_GLContextData;
  data->context = context;
  return data;
}

bool Orv_DeleteGLContext(ORV_GLContext context) {
  if (!context) return false;
  // Without the release t_Current would point at freed data. Another thread's t_Current is out of
  // reach here, so that thread must release the context first.
  if (t_Current == context) Orv_MakeCurrent(nullptr, nullptr);
  eglDestroyContext(Display(), context->context);
  delete context;
  return true;
}

bool Orv_MakeCurrent(ORV_DeviceContext dc, ORV_GLContext context) {
  EGLDisplay display = Display();
  if (display == EGL_NO_DISPLAY) return false;
  if (!context) {
    const bool released = eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    // Changed only after EGL agreed, so t_Current matches the real binding.
    if (released) t_Current = nullptr;
    return released;
  }
  if (!dc || dc->surface == EGL_NO_SURFACE) return false;
  eglBindAPI(EGL_OPENGL_API);
  if (!eglMakeCurrent(display, dc->surface, dc->surface, context->context)) return false;
  t_Current = context;
  return true;
}

ORV_GLContext Orv_GetCurrentGLContext() { return t_Current; }

bool Orv_SwapBuffers(ORV_DeviceContext dc) {
  if (!dc || !t_Current || eglGetCurrentSurface(EGL_DRAW) != dc->surface) return false;
  std::vector<uint32_t> pixels(static_cast<size_t>(dc->width) * static_cast<size_t>(dc->height));
  glFinish();
  // Drawing code may have left an alignment of 8, which would pad a row of 3 pixels from 12 to 16
  // bytes and overrun the buffer; 1 packs the rows tightly.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, dc->width, dc->height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  // Held during the call, so once Orv_SetPresentHandler returns the old handler is no longer
  // running. The handler must not replace itself from inside the call, and must copy pixels it
  // wants to keep.
  std::lock_guard<std::mutex> guard(dc->presentLock);
  if (dc->present) dc->present(pixels.data(), dc->width, dc->height);
  return true;
}

void Orv_SetPresentHandler(ORV_DeviceContext dc, ORV_PresentHandler handler) {
  if (!dc) return;
  std::lock_guard<std::mutex> guard(dc->presentLock);
  dc->present = std::move(handler);
}
