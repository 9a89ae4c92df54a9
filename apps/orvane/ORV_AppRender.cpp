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
#include "apps/orvane/ORV_AppSession.h"
#include "apps/orvane/ORV_AppWindows.h"
#include "apps/orvane/ORV_AppTessellate.h"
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

bool Orv_AppRenderCamera(ORV_AppSession& session, const std::string& name, INode*& camera, std::string& error) {
  camera = session.FirstCamera();
  if (name.empty()) return true;
  camera = GetCOREInterface()->GetINodeByName(name.c_str());
  if (!IsCamera(camera, session.Time())) {
    error = "no camera named " + Quoted(name) + " in the scene";
    return false;
  }
  return true;
}

bool Orv_AppRender(const ORV_AppCommonOptions& common, const ORV_SceneOptions& scene, const ORV_CalcOptions& calc,
                   const ORV_ImageOptions& image, std::string& error) {
  if (!Orv_AppCheckImagePath(scene.output, error)) return false;
  if (common.window && !ORV_AppWindows::CanShow(error)) return false;
  if (!scene.save.empty() && !Orv_AppCheckSolutionPath(scene.save, true, error)) return false;
  if (!scene.load.empty() && !Orv_AppCheckSolutionPath(scene.load, false, error)) return false;

  ORV_AppSession session(common);
  if (!session.LoadSceneWriting(scene, {scene.output}, error)) return false;
  INode* camera = nullptr;
  if (!Orv_AppRenderCamera(session, image.camera, camera, error)) return false;
  session.ApplyCalcOptions(calc, true);
  if (!scene.load.empty() && !session.LoadSolution(scene.load, error)) return false;
  if (!Orv_AppRenderImage(session, camera, image, scene.load.empty(), scene.save, scene.output, error)) return false;
  session.Responder().PrintNotes(stderr);
  return true;
}

bool Orv_AppRenderImage(ORV_AppSession& session, INode* camera, const ORV_ImageOptions& image, bool calculate,
                        const std::string& save, const std::string& output, std::string& error) {
  ORV_System& system = session.System();
  Interface* ip = GetCOREInterface();
  const TimeValue t = session.Time();
  // The light through which the renderer receives the solution (its class
  // comes with the plug-in).
  system.SetEnableOrvane(true, true);

  ORV_Renderer renderer(&system);
  renderer.Params().SetAntiAliasLevel(image.antialias);
  if (image.depth) renderer.Params().SetRayTraceDepth(*image.depth);
  if (image.reflectEnvironment) renderer.Params().m_ReflectEnvironment = *image.reflectEnvironment;

  RendParams rp;
  rp.width = image.width;
  rp.height = image.height;
  rp.regxmax = image.width - 1;
  rp.regymax = image.height - 1;
  // Questions (missing maps) go to the terminal, answered Yes with --yes.
  rp.nonInteractive = false;
  Bitmap bitmap;
  if (!bitmap.Resize(image.width, image.height)) {
    error = "cannot make a " + std::to_string(image.width) + " x " + std::to_string(image.height) + " image";
    return false;
  }
  // Without a camera the scene is seen from the front (-y, z up), framed
  // so that its bounding sphere fills the view.
  ViewParams view;
  Point3 lo, hi;
  if (!camera && Orv_AppSceneBounds(ip, lo, hi)) {
    const Point3 centre = (lo + hi) * 0.5f;
    const float radius = std::max(Length(hi - lo) * 0.5f, 1e-3f);
    view.fov = 0.785398f;
    const float distance = radius / std::sin(view.fov * 0.5f);
    // From the front and 25 degrees above, looking at the middle.
    const Point3 back(0.0f, -std::cos(0.436f), std::sin(0.436f));
    const Point3 right(1.0f, 0.0f, 0.0f);
    const Matrix3 eye(right, CrossProd(back, right), back, centre + back * distance);
    view.affineTM = eye.Inverse();
    view.hither = distance * 0.01f;
    view.yon = distance + radius * 2.0f;
  }
  const size_t before = session.Responder().Messages().size();
  if (calculate) system.m_SolutionReady = false;
  if (!renderer.Open(ip->GetRootNode(), camera, camera ? nullptr : &view, rp, nullptr)) {
    error = "the renderer could not start";
    return false;
  }
  FrameRendParams frp;
  frp.regxmax = rp.regxmax;
  frp.regymax = rp.regymax;
  bool rendered;
  bool stopped;
  {
    RowProgress progress(&system);
    rendered = renderer.Render(t, &bitmap, frp, nullptr, &progress) != 0;
    stopped = progress.Stopped();
  }
  renderer.Close(nullptr);
  if (stopped) {
    error = "interrupted";
    return false;
  }
  if (!rendered) {
    error = "the render was abandoned";
    if (session.Responder().Messages().size() > before) error += ": " + session.Responder().Latest();
    return false;
  }
  if (!system.m_SolutionReady) {
    error = "the calculation failed";
    if (session.Responder().Messages().size() > before) error += ": " + session.Responder().Latest();
    return false;
  }
  if (!session.SolutionHasLight(error)) return false;
  if (!save.empty() && !session.SaveSolution(save, error)) return false;

  BitmapWriteOptions options;
  options.gamma = image.gamma;
  std::string why;
  if (!bitmap.Save(output, why, options)) {
    error = "cannot write " + Quoted(output) + ": " + ORV_AppResponder::OneLine(why);
    return false;
  }
  session.Status("Wrote " + std::to_string(image.width) + " x " + std::to_string(image.height) + " image " +
                 output);
  return true;
}
