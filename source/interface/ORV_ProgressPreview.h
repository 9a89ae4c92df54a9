#pragma once
// The live preview inside the radiosity progress dialog: the dialog leaves
// its frame (control 1286) for it and passes on the navigation buttons. The
// part that draws the preview installs a factory; without one, or in a view
// without windows, the frame stays empty and the buttons only change their
// pressed state.

#include <memory>

#include "platform/ORV_WindowHandle.h"

class ORV_System;

// Navigation modes of the preview's camera.
enum : int {
  ORV_NAV_NONE = 0,
  ORV_NAV_MOVE = 1,
  ORV_NAV_ROTATE = 3,
  ORV_NAV_TILT = 4,
  ORV_NAV_FOV = 5,
  ORV_NAV_PAN = 6
};

class ORV_ProgressPreview {
 public:
  // Destroys the preview's window.
  virtual ~ORV_ProgressPreview() = default;
  // Puts the preview into frame, a child window of width x height pixels;
  // false when it cannot (the dialog then goes on without a preview).
  virtual bool Create(ORV_System* system, ORV_WindowHandle frame, int width, int height) = 0;
  // Starts a drawing; dropped while one runs.
  virtual void RenderEnvironment() = 0;
  // The mode the mouse drives (ORV_NAV_*).
  virtual void SetNavigationMode(int mode) = 0;
  // Back to the system's view, then a drawing.
  virtual void ResetView() = 0;
};

class ORV_ProgressPreviewFactory {
 public:
  virtual ~ORV_ProgressPreviewFactory() = default;
  virtual std::unique_ptr<ORV_ProgressPreview> CreatePreview() = 0;
};

// Installs the factory the next dialogs take their preview from and returns
// the previous one; null removes it. The caller keeps ownership.
ORV_ProgressPreviewFactory* Orv_SetProgressPreviewFactory(ORV_ProgressPreviewFactory* factory);
ORV_ProgressPreviewFactory* Orv_GetProgressPreviewFactory();
