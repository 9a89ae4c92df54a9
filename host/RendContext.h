#pragma once
// What a renderer passes along while it renders a frame: the time, the
// progress callback through which the user may stop it, and the global light
// level.

#include "host/Color.h"
#include "host/Interval.h"

constexpr int RENDPROG_CONTINUE = 1;
constexpr int RENDPROG_ABORT = 0;

// Told about progress; answers whether to go on.
class RendProgressCallback {
 public:
  virtual ~RendProgressCallback() = default;
  virtual void SetTitle(const char*) {}
  virtual int Progress(int done, int total) = 0;
};

class RendContext {
 public:
  virtual ~RendContext() = default;
  // RENDPROG_CONTINUE, or RENDPROG_ABORT when the user stopped the render.
  int Progress(int done, int total) const {
    return progCallback ? progCallback->Progress(done, total) : RENDPROG_CONTINUE;
  }
  void SetTitle(const char* title) const {
    if (progCallback) progCallback->SetTitle(title);
  }
  virtual Color GlobalLightLevel() const { return Color(1, 1, 1); }

  TimeValue time = 0;
  RendProgressCallback* progCallback = nullptr;
};
