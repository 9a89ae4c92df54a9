#pragma once
// A renderer plug-in: opened once for a render (scene, view, settings),
// asked to render frames into a bitmap, closed at the end.

#include "host/Class_ID.h"
#include "host/ReferenceTarget.h"
#include "host/RendParams.h"
#include "host/RenderParamPanel.h"
#include "platform/ORV_WindowHandle.h"

class Bitmap;
class INode;
class RendProgressCallback;

class Renderer : public ReferenceTarget {
 public:
  virtual SClass_ID SuperClassID() { return RENDERER_CLASS_ID; }
  virtual Class_ID ClassID() = 0;
  // viewNode (a camera node) or, without one, viewPar gives the view.
  // Non-zero on success.
  virtual int Open(INode* scene, INode* viewNode, ViewParams* viewPar, RendParams& rp, ORV_WindowHandle hwnd,
                   DefaultLight* defaultLights = nullptr, int numDefLights = 0) = 0;
  // Renders the frame at t into tobm; zero when cancelled or failed.
  virtual int Render(TimeValue t, Bitmap* tobm, FrameRendParams& frp, ORV_WindowHandle hwnd,
                     RendProgressCallback* prog = nullptr, ViewParams* viewPar = nullptr) = 0;
  virtual void Close(ORV_WindowHandle hwnd) = 0;
  // Back to the renderer's default settings.
  virtual void ResetParams() {}
  // The renderer's settings as rollups of panel, read-only while a render is
  // in progress; null for a renderer without settings. The caller ends the
  // dialog with DeleteThis.
  virtual RenderParamDialog* CreateParamDialog(RenderParamPanel* /*panel*/, bool /*inProgress*/) { return nullptr; }
};
