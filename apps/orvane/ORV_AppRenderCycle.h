#pragma once
// One render cycle of the production renderer over one or more frames: the
// renderer opened once (the system's RenderBegin), each frame rendered at its
// host time (FrameBegin; the first radiance query solves when the solution
// does not hold for the frame), the renderer closed at the end (RenderEnd).

#include <memory>
#include <string>

#include "apps/orvane/ORV_AppOptions.h"
#include "host/Interval.h"
#include "host/RendParams.h"

class Bitmap;
class INode;
class ORV_AppSession;
class ORV_Renderer;

class ORV_AppRenderCycle {
 public:
  // camera null: a view framing the scene.
  ORV_AppRenderCycle(ORV_AppSession& session, INode* camera, const ORV_ImageOptions& image);
  ~ORV_AppRenderCycle();
  ORV_AppRenderCycle(const ORV_AppRenderCycle&) = delete;
  ORV_AppRenderCycle& operator=(const ORV_AppRenderCycle&) = delete;

  bool Open(std::string& error);
  // Renders the frame at t into bitmap (sized to the image). False with the
  // reason when the user stopped it, the render was abandoned or no solution
  // with light came of it.
  bool Frame(TimeValue t, Bitmap& bitmap, std::string& error);
  void Close();

 private:
  ORV_AppSession& m_Session;
  INode* m_Camera;
  const ORV_ImageOptions& m_Image;
  ORV_Renderer* m_Renderer;
  ViewParams m_View;
  bool m_Open = false;
};

// Writes the image whole (or not at all) by the path's format, PNG with the
// image's gamma. False with the reason.
bool Orv_AppWriteImage(const Bitmap& bitmap, const ORV_ImageOptions& image, const std::string& path,
                       std::string& error);
