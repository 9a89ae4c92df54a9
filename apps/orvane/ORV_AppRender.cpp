// render: the calculation and the image through ORV_Renderer. The renderer
// drives the system's render cycle; its first radiance query (through the
// global illumination light) runs the calculation, or a stored solution
// stands in for it with --load.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "MAXSystem/ORV_Renderer.h"
#include "apps/orvane/ORV_AppCommands.h"
#include "apps/orvane/ORV_AppFrames.h"
#include "apps/orvane/ORV_AppRenderCycle.h"
#include "apps/orvane/ORV_AppSession.h"
#include "apps/orvane/ORV_AppTessellate.h"
#include "apps/orvane/ORV_AppWindows.h"
#include "host/Bitmap.h"
#include "host/INode.h"
#include "host/Interface.h"
#include "host/Object.h"
#include "host/ObjectState.h"
#include "host/RendContext.h"
#include "host/RendParams.h"
#include "interface/ORV_ProgressDlg.h"
#include "system/ORV_System.h"

namespace {

std::string Quoted(const std::string& text) { return "'" + ORV_AppResponder::OneLine(text, 200) + "'"; }

bool IsCamera(INode* node, TimeValue t) {
  if (!node) return false;
  const ObjectState os = node->EvalWorldState(t);
  return os.obj && os.obj->SuperClassID() == CAMERA_CLASS_ID;
}

// The image rows as a progress line (the small progress box), and the
// user's stop request (Ctrl-C reaches the box through the host's message
// pump) back to the renderer.
class RowProgress : public RendProgressCallback {
 public:
  explicit RowProgress(ORV_System* system) : m_Box(system) {}
  ~RowProgress() override { m_Box.EndProgress(); }
  void SetTitle(const char* title) override {
    if (!m_Started) {
      m_Box.StartProgress(title, "Orvane Renderer", 1);
      m_Started = true;
    } else {
      m_Box.SetTitle1(title);
    }
  }
  int Progress(int done, int total) override {
    if (total > 0) m_Box.SetPercent(int(100LL * done / total));
    m_Stopped = m_Stopped || m_Box.CheckCancel() != 0 || !GetCOREInterface()->ProcessPendingMessages();
    return m_Stopped ? RENDPROG_ABORT : RENDPROG_CONTINUE;
  }
  bool Stopped() const { return m_Stopped; }

 private:
  ORV_ProgressDlg m_Box;
  bool m_Started = false;
  bool m_Stopped = false;
};

}  // namespace

bool Orv_AppCheckImagePath(const std::string& path, std::string& error) {
  if (ImageFormatFromPath(path) == ImageFormat::Unknown) {
    error = "cannot write " + Quoted(path) + ": unknown image format (use .png, .exr or .hdr)";
    return false;
  }
  return Orv_AppCheckOutputPath(path, error);
}

namespace {

// The production renderer: the scene's own (an .orvscene keeps its
// settings), else a new one at medium antialiasing; the options given
// override either.
ORV_Renderer* ProductionRenderer(ORV_System& system, const ORV_ImageOptions& image) {
  Interface* ip = GetCOREInterface();
  auto* renderer = dynamic_cast<ORV_Renderer*>(ip->GetProductionRenderer());
  if (!renderer) {
    renderer = new ORV_Renderer(&system);
    renderer->Params().SetAntiAliasLevel(1);
    ip->SetProductionRenderer(renderer);
  }
  if (image.antialias) renderer->Params().SetAntiAliasLevel(*image.antialias);
  if (image.depth) renderer->Params().SetRayTraceDepth(*image.depth);
  if (image.reflectEnvironment) renderer->Params().m_ReflectEnvironment = *image.reflectEnvironment;
  return renderer;
}

// Without a camera the scene is seen from the front (-y, z up) and 25
// degrees above, framed so that its bounding sphere fills the view.
ViewParams DefaultView(Interface* ip) {
  ViewParams view;
  Point3 lo, hi;
  if (!Orv_AppSceneBounds(ip, lo, hi)) return view;
  const Point3 centre = (lo + hi) * 0.5f;
  const float radius = std::max(Length(hi - lo) * 0.5f, 1e-3f);
  view.fov = 0.785398f;
  const float distance = radius / std::sin(view.fov * 0.5f);
  const Point3 back(0.0f, -std::cos(0.436f), std::sin(0.436f));
  const Point3 right(1.0f, 0.0f, 0.0f);
  const Matrix3 eye(right, CrossProd(back, right), back, centre + back * distance);
  view.affineTM = eye.Inverse();
  view.hither = distance * 0.01f;
  view.yon = distance + radius * 2.0f;
  return view;
}

// The reason of a failed render step, with the latest message since before.
std::string WithMessage(ORV_AppSession& session, size_t before, const std::string& what) {
  return session.Responder().Messages().size() > before ? what + ": " + session.Responder().Latest() : what;
}

}  // namespace

ORV_AppRenderCycle::ORV_AppRenderCycle(ORV_AppSession& session, INode* camera, const ORV_ImageOptions& image)
    : m_Session(session), m_Camera(camera), m_Image(image), m_Renderer(ProductionRenderer(session.System(), image)) {
  if (!camera) m_View = DefaultView(GetCOREInterface());
}

ORV_AppRenderCycle::~ORV_AppRenderCycle() { Close(); }

bool ORV_AppRenderCycle::Open(std::string& error) {
  RendParams rp;
  rp.width = m_Image.width;
  rp.height = m_Image.height;
  rp.regxmax = m_Image.width - 1;
  rp.regymax = m_Image.height - 1;
  // Questions (missing maps) go to the terminal, answered Yes with --yes.
  rp.nonInteractive = false;
  if (!m_Renderer->Open(GetCOREInterface()->GetRootNode(), m_Camera, m_Camera ? nullptr : &m_View, rp, nullptr)) {
    error = "the renderer could not start";
    return false;
  }
  m_Open = true;
  return true;
}

void ORV_AppRenderCycle::Close() {
  if (m_Open) m_Renderer->Close(nullptr);
  m_Open = false;
}

bool ORV_AppRenderCycle::Frame(TimeValue t, Bitmap& bitmap, std::string& error) {
  ORV_System& system = m_Session.System();
  const size_t before = m_Session.Responder().Messages().size();
  FrameRendParams frp;
  frp.regxmax = m_Image.width - 1;
  frp.regymax = m_Image.height - 1;
  bool rendered, stopped;
  {
    RowProgress progress(&system);
    rendered = m_Renderer->Render(t, &bitmap, frp, nullptr, &progress) != 0;
    stopped = progress.Stopped();
  }
  if (stopped) {
    error = "interrupted";
    return false;
  }
  if (!rendered) {
    error = WithMessage(m_Session, before, "the render was abandoned");
    return false;
  }
  if (!system.m_SolutionReady) {
    error = WithMessage(m_Session, before, "the calculation failed");
    return false;
  }
  return m_Session.SolutionHasLight(error);
}

namespace {

// One frame through the renderer into bitmap; the calculation runs inside
// it unless a stored solution stands in.
bool RenderFrame(ORV_AppSession& session, INode* camera, const ORV_ImageOptions& image, bool calculate, Bitmap& bitmap,
                 std::string& error) {
  if (calculate) session.System().m_SolutionReady = false;
  ORV_AppRenderCycle cycle(session, camera, image);
  return cycle.Open(error) && cycle.Frame(session.Time(), bitmap, error);
}

}  // namespace

bool Orv_AppRenderCamera(ORV_AppSession& session, const std::string& name, INode*& camera, std::string& error) {
  camera = session.FirstCamera();
  if (name.empty()) return true;
  camera = GetCOREInterface()->GetINodeByName(name.c_str());
  if (IsCamera(camera, session.Time())) return true;
  error = "no camera named " + Quoted(name) + " in the scene";
  return false;
}

bool Orv_AppRender(const ORV_AppCommonOptions& common, const ORV_SceneOptions& scene, const ORV_CalcOptions& calc,
                   const ORV_ImageOptions& image, std::string& error) {
  if (!image.frames.empty()) return Orv_AppRenderFrames(common, scene, calc, image, error);
  if (image.resume) {
    error = "--resume needs --frames";
    return false;
  }
  if (!Orv_AppCheckImagePath(scene.output, error)) return false;
  if (common.window && !ORV_AppWindows::CanShow(error)) return false;
  if (!scene.save.empty() && !Orv_AppCheckSolutionPath(scene.save, true, error)) return false;
  if (!scene.load.empty() && !Orv_AppCheckSolutionPath(scene.load, false, error)) return false;
  if (!scene.saveScene.empty() && !Orv_AppCheckScenePath(scene.saveScene, error)) return false;

  ORV_AppSession session(common);
  INode* camera = nullptr;
  session.ApplyProgramDefaults(true);
  if (!session.LoadSceneWriting(scene, {scene.output}, error)) return false;
  if (image.frame) {
    if (!Orv_AppCheckFrame(*image.frame, error)) return false;
    Interface* ip = GetCOREInterface();
    ip->SetTime(int32_t(int64_t(*image.frame) * ip->GetTicksPerFrame()), false);
  }
  if (!Orv_AppRenderCamera(session, image.camera, camera, error) || !session.ApplySettings(calc, error) ||
      !Orv_AppPrepareRenderer(session, image, scene.saveScene, error))
    return false;
  if (!scene.load.empty() && !session.LoadSolution(scene.load, error)) return false;
  if (!Orv_AppRenderImage(session, camera, image, scene.load.empty(), scene.save, scene.output, error)) return false;
  session.Responder().PrintNotes(stderr);
  return true;
}

bool Orv_AppPrepareRenderer(ORV_AppSession& session, const ORV_ImageOptions& image, const std::string& saveScene,
                            std::string& error) {
  // The renderer goes into the scene file with its settings.
  ProductionRenderer(session.System(), image);
  if (!saveScene.empty() && !session.SaveScene(saveScene, error)) return false;
  // The light through which the renderer receives the solution (its class
  // comes with the plug-in).
  session.System().SetEnableOrvane(true, true);
  return true;
}

bool Orv_AppRenderBitmap(ORV_AppSession& session, INode* camera, const ORV_ImageOptions& image, bool calculate,
                         Bitmap& bitmap, std::string& error) {
  ORV_System& system = session.System();
  ProductionRenderer(system, image);
  // The light through which the renderer receives the solution (its class
  // comes with the plug-in).
  system.SetEnableOrvane(true, true);
  if (!bitmap.Resize(image.width, image.height)) {
    error = "cannot make a " + std::to_string(image.width) + " x " + std::to_string(image.height) + " image";
    return false;
  }
  return RenderFrame(session, camera, image, calculate, bitmap, error);
}

bool Orv_AppRenderImage(ORV_AppSession& session, INode* camera, const ORV_ImageOptions& image, bool calculate,
                        const std::string& save, const std::string& output, std::string& error) {
  Bitmap bitmap;
  if (!Orv_AppRenderBitmap(session, camera, image, calculate, bitmap, error)) return false;
  if (!save.empty() && !session.SaveSolution(save, error)) return false;

  if (!Orv_AppWriteImage(bitmap, image, output, error)) return false;
  session.Status("Wrote " + std::to_string(image.width) + " x " + std::to_string(image.height) + " image " + output);
  return true;
}

bool Orv_AppWriteImage(const Bitmap& bitmap, const ORV_ImageOptions& image, const std::string& path,
                       std::string& error) {
  BitmapWriteOptions options;
  options.gamma = image.gamma;
  std::string why;
  if (bitmap.Save(path, why, options)) return true;
  error = "cannot write " + Quoted(path) + ": " + ORV_AppResponder::OneLine(why);
  return false;
}
