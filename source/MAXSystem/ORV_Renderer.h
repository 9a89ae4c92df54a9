#pragma once
// ORV_Renderer: a ray-casting renderer plug-in ("Orvane Renderer"). It shoots
// one, five or nine primary rays per pixel, finds the surfaces they hit with
// the system's ray tracer (ORV_System::RayIntersect), shades each hit with
// the node's material (a plain grey one for nodes without) and the scene's
// lights, the global illumination light among them, follows mirror
// reflections up to the ray-trace depth, and writes the output bitmap. It
// drives the system's render cycle itself: RenderBegin at Open, FrameBegin
// before every frame's first ray, RenderEnd at Close, so a calculation runs
// on demand as under the host's own renderer.
//
// Contract: Open -> (Render per frame)* -> Close. Open makes a render
// instance per renderable node and a render light per light (the host's
// default lights, or one light from the viewer when the host gives none,
// when the scene has no light). Render returns 0 when the user cancelled
// through the progress callback (after the current row) or chose not to
// render with missing maps. A ray passes through surfaces of nodes that
// have no render instance of their name (nodes the render leaves out). The renderer keeps its depth and antialiasing
// level in the scene file (chunks 0x120 and 0x130) and hands any other chunk
// to the system state's reader.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "MAXSystem/ORV_RenderDumMtl.h"
#include "MAXSystem/ORV_RenderParams.h"
#include "host/ClassDesc.h"
#include "host/RendContext.h"
#include "host/RendParams.h"
#include "host/Renderer.h"

class ORV_RenderInstance;
class ORV_RenderLight;
class ORV_RenderSC;
class ORV_System;
class BitmapTex;

inline constexpr uint16_t ORV_RENDER_DEPTH_CHUNK = 0x120;
inline constexpr uint16_t ORV_RENDER_ANTIALIAS_CHUNK = 0x130;

// The renderer's class identity.
inline Class_ID ORV_RENDERERCLASSID() { return Class_ID(0x7FBE002A, 0x1B0275D6); }

// How the system state travels in the renderer's scene-file data. Unset, the
// system's host interface writes and reads it (ORV_MAXInterface::Save and
// Load); with another host interface a save writes only the renderer's
// chunks and a load skips every other chunk.
// The load procedure is called with the chunk open.
using ORV_RenderStateSaveProc = IOResult (*)(ISave* isave);
using ORV_RenderStateLoadProc = IOResult (*)(ILoad* iload);

class ORV_Renderer : public Renderer {
 public:
  // The renderer works on system (the shared system by default).
  explicit ORV_Renderer(ORV_System* system = nullptr);
  ~ORV_Renderer() override;
  ORV_Renderer(const ORV_Renderer&) = delete;
  ORV_Renderer& operator=(const ORV_Renderer&) = delete;

  Class_ID ClassID() override { return ORV_RENDERERCLASSID(); }
  int Open(INode* scene, INode* viewNode, ViewParams* viewPar, RendParams& rp, ORV_WindowHandle hwnd,
           DefaultLight* defaultLights = nullptr, int numDefLights = 0) override;
  int Render(TimeValue t, Bitmap* tobm, FrameRendParams& frp, ORV_WindowHandle hwnd,
             RendProgressCallback* prog = nullptr, ViewParams* viewPar = nullptr) override;
  void Close(ORV_WindowHandle hwnd) override;
  void ResetParams() override { m_Params.SetDefaults(); }
  // The rollup "Orvane Renderer" (ORV_RenderParamDlg): editable, or read-only
  // while a render is in progress.
  RenderParamDialog* CreateParamDialog(RenderParamPanel* panel, bool inProgress) override;
  // A new renderer with this one's settings.
  ORV_Renderer* Clone() const;

  // Chunk 0x120 (depth) and 0x130 (antialiasing level), 4 bytes each, then
  // the system state once per save object.
  IOResult Save(ISave* isave) override;
  // Reads chunks until the first failure: 0x120 and 0x130 into the settings
  // (clamped to their ranges), any other through the state reader.
  IOResult Load(ILoad* iload) override;
  static void SetSceneStateIO(ORV_RenderStateSaveProc save, ORV_RenderStateLoadProc load);

  ORV_RenderParams& Params() { return m_Params; }
  ORV_System* GetSystem() const { return m_System; }
  bool IsOpen() const { return m_Open; }
  int NumInstances() const { return int(m_Instances.size()); }
  int NumLights() const { return int(m_Lights.size()); }
  ORV_RenderLight* GetLight(int i) const { return m_Lights[size_t(i)].get(); }

  // Rays cast in the renderer's frames since Open: primary and reflected.
  int64_t m_PrimaryRays = 0;
  int64_t m_ReflectedRays = 0;

 private:
  // The result of one ray.
  struct RayHit {
    bool hit = false;
    float depth = 0.0f;  // camera-space distance along -Z
    int mtlID = 0;
    int nodeID = 0;
  };
  // Rays one row cast, counted apart so that rows run on any thread.
  struct RayCounts {
    int64_t primary = 0;
    int64_t reflected = 0;
  };
  // One rendered row, kept until it is written to the bitmap in row order.
  struct Row {
    std::vector<AColor> pixels;
    std::vector<RayHit> centres;  // the centre sample's hit per pixel
    RayCounts rays;
  };

  void NodeEnum(INode* node);
  void AddInstance(INode* node);
  void BeginThings();
  void EndThings();
  // Sets the view from the camera node or the view parameters at t.
  void ComputeView(TimeValue t, ViewParams* viewPar);
  // False when maps are missing and the frame is not to be rendered.
  bool LoadMapFiles(ORV_WindowHandle hwnd);
  void BuildMapFiles(TimeValue t);
  // Renders the region's rows on the system's threads once the calculation
  // is current: radiance and ray queries only read then, and each row is
  // written to the bitmap in order, so the image does not depend on the
  // number of threads. False when the progress callback cancels.
  bool RenderImage(Bitmap* bitmap, RendProgressCallback* prog);
  // True when a light of the render is the global illumination light, whose
  // first radiance query of a frame runs the calculation.
  bool QueriesRadiance() const;
  // Renders row y of the region into row.
  void RenderRow(int y, Row& row);
  // Writes row y to the bitmap's pixels and channels.
  void WriteRow(Bitmap* bitmap, int y, const Row& row) const;
  // Casts a camera-space ray; from names the face it leaves (null for a
  // primary ray). Fills colour and, when given, the hit; counts the ray.
  bool CastRay(const Point3& origin, const Point3& direction, int depth, float sx, float sy, const ORV_RenderSC* from,
               Color& colour, RayHit* info, RayCounts& rays);
  Color NoHitColour(const Point3& direction, float sx, float sy, bool reflected);
  ORV_RenderInstance* FindInstance(const char* name) const;

  ORV_System* m_System;
  ORV_RenderParams m_Params;
  ORV_RenderMyView m_View{&m_Params};
  ORV_RenderDumMtl m_DumMtl;
  RendContext m_RendContext;
  bool m_Open = false;
  INode* m_Scene = nullptr;
  INode* m_ViewNode = nullptr;
  ViewParams m_ViewParams;
  bool m_HasViewParams = false;
  RendParams m_RendParams;
  TimeValue m_OpenTime = 0;
  Color m_Ambient;
  std::vector<ORV_RenderInstance*> m_Instances;  // owned
  std::unordered_map<std::string, size_t> m_InstanceByName;
  std::vector<std::unique_ptr<ORV_RenderLight>> m_Lights;
  std::vector<BitmapTex*> m_Maps;
  std::vector<Mtl*> m_Materials;  // every node material, each once
};

// The renderer's class descriptor: "Orvane Renderer", public, renderer
// super-class, category "Quenfor Graphics".
ClassDesc* Orv_GetRenderClassDesc();
