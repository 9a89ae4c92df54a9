// The renderer on a tiny scene: a floor and a box seen from straight above,
// rendered into small bitmaps and compared with values worked out by hand
// from the geometry (lit and shadowed floor, the plain material of a node
// without one, default lights, background, antialiasing at an edge, mirror
// reflections and the environment switch), the missing-map question, cancel,
// the render cycle and the scene-file chunks.

#include <gtest/gtest.h>

#include <mutex>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "MAXSystem/ORV_RenderLight.h"
#include "MAXSystem/ORV_Renderer.h"
#include "MAXSystem/Orv_RenderHelpers.h"
#include "foundation/Orv_Pi.h"
#include "host/Bitmap.h"
#include "host/BitmapTex.h"
#include "host/ChunkIO.h"
#include "host/ChunkReader.h"
#include "host/ChunkWriter.h"
#include "host/GenCamera.h"
#include "host/GenLight.h"
#include "host/INode.h"
#include "host/Interface.h"
#include "host/LightObject.h"
#include "host/Notify.h"
#include "host/ObjLightDesc.h"
#include "host/ShadeContext.h"
#include "host/StdMat.h"
#include "host/Texmap.h"
#include "host/TriObject.h"
#include "modules/ORV_UniformGridModule.h"
#include "platform/Orv_MessageBox.h"
#include "system/ORV_System.h"

namespace {

constexpr int kSize = 48;
constexpr float kCameraHeight = 500.0f;
// Half the view's width at the floor: the floor's edge x = 100 falls at
// screen x = 45.6, between the samples of pixel 45.
constexpr float kHalfWidth = 100.0f * 24.0f / 21.6f;
const Point3 kLightPos(150.0f, 0.0f, 100.0f);
const Color kBackground(0.2f, 0.3f, 0.4f);
constexpr float kFloorDiffuse = 0.8f;
constexpr float kTol = 2e-3f;

void AddQuad(Mesh& mesh, const Point3& a, const Point3& b, const Point3& c, const Point3& d) {
  // Counter-clockwise seen from the side the quad faces.
  const int v = mesh.getNumVerts(), f = mesh.getNumFaces();
  mesh.setNumVerts(v + 4, true);
  mesh.setNumFaces(f + 2, true);
  mesh.setVert(v, a), mesh.setVert(v + 1, b), mesh.setVert(v + 2, c), mesh.setVert(v + 3, d);
  mesh.faces[size_t(f)].setVerts(uint32_t(v), uint32_t(v + 1), uint32_t(v + 2));
  mesh.faces[size_t(f + 1)].setVerts(uint32_t(v), uint32_t(v + 2), uint32_t(v + 3));
  mesh.InvalidateGeomCache();
}

INode* MeshNode(const char* name, const std::function<void(Mesh&)>& build) {
  TriObject* tri = CreateNewTriObject();
  build(tri->mesh);
  return GetCOREInterface()->CreateObjectNode(tri, name);
}

// The axis-aligned box lo..hi with outward faces.
void AddBox(Mesh& m, const Point3& lo, const Point3& hi) {
  const float x0 = lo.x, y0 = lo.y, z0 = lo.z, x1 = hi.x, y1 = hi.y, z1 = hi.z;
  AddQuad(m, {x0, y0, z1}, {x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1});  // top
  AddQuad(m, {x0, y0, z0}, {x0, y1, z0}, {x1, y1, z0}, {x1, y0, z0});  // bottom
  AddQuad(m, {x1, y0, z0}, {x1, y1, z0}, {x1, y1, z1}, {x1, y0, z1});  // +x
  AddQuad(m, {x0, y0, z0}, {x0, y0, z1}, {x0, y1, z1}, {x0, y1, z0});  // -x
  AddQuad(m, {x0, y1, z0}, {x0, y1, z1}, {x1, y1, z1}, {x1, y1, z0});  // +y
  AddQuad(m, {x0, y0, z0}, {x1, y0, z0}, {x1, y0, z1}, {x0, y0, z1});  // -y
}

struct TestProgress : RendProgressCallback {
  int Progress(int done, int total) override {
    calls.push_back(done);
    last = total;
    return abortAt > 0 && done >= abortAt ? RENDPROG_ABORT : RENDPROG_CONTINUE;
  }
  void SetTitle(const char* t) override { titles.push_back(t); }
  std::vector<int> calls;
  std::vector<std::string> titles;
  int last = 0;
  int abortAt = 0;
};

class RenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GetCOREInterface()->Reset();
    m_System.RegisterModule(&m_Grid);
    m_FloorMtl = new StdMat;
    m_FloorMtl->SetDiffuse(Color(kFloorDiffuse, kFloorDiffuse, kFloorDiffuse));
    m_FloorMtl->SetAmbient(Color(0, 0, 0));
    m_Floor = MeshNode("Floor", [](Mesh& m) {
      AddQuad(m, {-100, -100, 0}, {100, -100, 0}, {100, 100, 0}, {-100, 100, 0});
    });
    m_Floor->SetMtl(m_FloorMtl);
    // A small triangle out of view, below the floor: without it the flat
    // scene's grid would put the floor exactly on a voxel boundary, where
    // the grid loses hits (reported separately).
    MeshNode("Marker", [](Mesh& m) {
      AddQuad(m, {400, 0, -17.3f}, {401, 0, -17.3f}, {401, 1, -17.3f}, {400, 1, -17.3f});
    });
    auto* camera = new GenCamera;
    camera->SetFOV(0, 2.0f * std::atan(kHalfWidth / kCameraHeight));
    m_Camera = GetCOREInterface()->CreateObjectNode(camera, "Camera");
    m_Camera->SetNodeTM(0, TransMatrix(Point3(0, 0, kCameraHeight)));
    m_RP.width = m_RP.height = kSize;
    m_RP.background = kBackground;
    m_Bitmap.Resize(kSize, kSize);
  }
  void TearDown() override {
    m_Renderer.Close(nullptr);
    GetCOREInterface()->Reset();
  }

  INode* AddBoxNode() {
    return MeshNode("Box", [](Mesh& m) { AddBox(m, {-20, -20, 0}, {20, 20, 40}); });
  }
  INode* AddOmni(bool shadows = true) {
    auto* light = new GenLight(OMNI_LGT);
    light->SetShadow(shadows ? 1 : 0);
    INode* node = GetCOREInterface()->CreateObjectNode(light, "Omni");
    node->SetNodeTM(0, TransMatrix(kLightPos));
    return node;
  }
  // A light shining straight down.
  static DefaultLight DownLight() {
    DefaultLight d;
    d.ls.type = DIRECT_LGT;
    return d;
  }

  int Render(DefaultLight* lights = nullptr, int count = 0, RendProgressCallback* prog = nullptr) {
    if (!m_Renderer.IsOpen() &&
        !m_Renderer.Open(GetCOREInterface()->GetRootNode(), m_Camera, nullptr, m_RP, m_Window, lights, count))
      return -1;
    m_Bitmap.Fill(AColor(1, 0, 1, 1));
    return m_Renderer.Render(0, &m_Bitmap, m_FRP, m_Window, prog);
  }

  // World point on the floor plane under screen point (sx, sy).
  static Point3 FloorPoint(float sx, float sy) {
    const float s = kHalfWidth / (kSize * 0.5f);
    return Point3((sx - kSize * 0.5f) * s, -(sy - kSize * 0.5f) * s, 0.0f);
  }
  // The screen x of world x on the floor.
  static float ScreenX(float x) { return x / (kHalfWidth / (kSize * 0.5f)) + kSize * 0.5f; }
  static float ScreenY(float y) { return -y / (kHalfWidth / (kSize * 0.5f)) + kSize * 0.5f; }

  void ExpectPixel(int x, int y, const Color& c, float alpha = 1.0f, float tol = kTol) {
    const AColor p = m_Bitmap.GetPixel(x, y);
    EXPECT_NEAR(p.r, c.r, tol) << "pixel " << x << "," << y;
    EXPECT_NEAR(p.g, c.g, tol) << "pixel " << x << "," << y;
    EXPECT_NEAR(p.b, c.b, tol) << "pixel " << x << "," << y;
    EXPECT_NEAR(p.a, alpha, tol) << "pixel " << x << "," << y;
  }

  ORV_System m_System;
  ORV_UniformGridModule m_Grid{&m_System};
  ORV_Renderer m_Renderer{&m_System};
  StdMat* m_FloorMtl = nullptr;
  INode* m_Floor = nullptr;
  INode* m_Camera = nullptr;
  RendParams m_RP;
  FrameRendParams m_FRP;
  Bitmap m_Bitmap;
  ORV_WindowHandle m_Window = reinterpret_cast<ORV_WindowHandle>(0x77);
};

TEST_F(RenderTest, OmniLightsTheFloorAndTheBoxShadowsIt) {
  AddBoxNode();  // no material: the plain grey one
  AddOmni();
  ASSERT_EQ(Render(), 1);

  // A lit floor pixel: diffuse x cosine at the light (no attenuation).
  const int lx = int(ScreenX(60.0f)), ly = int(ScreenY(-60.0f));
  const Point3 p = FloorPoint(lx + 0.5f, ly + 0.5f);
  const float cosine = (kLightPos - p).z / (kLightPos - p).Length();
  ExpectPixel(lx, ly, Color(kFloorDiffuse, kFloorDiffuse, kFloorDiffuse) * cosine);

  // Behind the box as seen from the light: (-40, 0) lies in its shadow.
  const int sx = int(ScreenX(-40.0f)), sy = int(ScreenY(0.0f));
  ExpectPixel(sx, sy, Color(0, 0, 0));

  // The box's top (z = 40) in the plain material's grey. The camera's ray
  // through the pixel centre meets the top at 460 / 500 of the floor point.
  const int bx = kSize / 2, by = kSize / 2;
  const Point3 onFloor = FloorPoint(bx + 0.5f, by + 0.5f);
  const Point3 top(onFloor.x * 0.92f, onFloor.y * 0.92f, 40.0f);
  const float boxCos = (kLightPos - top).z / (kLightPos - top).Length();
  ExpectPixel(bx, by, ORV_RenderDumMtl::DiffuseColor() * boxCos);

  // Nothing hit: the background, transparent.
  ExpectPixel(0, 0, kBackground, 0.0f);
  EXPECT_EQ(m_Renderer.m_PrimaryRays, int64_t(kSize) * kSize);
}

TEST_F(RenderTest, WithoutShadowsTheSamePointIsLit) {
  AddBoxNode();
  AddOmni(false);
  ASSERT_EQ(Render(), 1);
  const int sx = int(ScreenX(-40.0f)), sy = int(ScreenY(0.0f));
  const Point3 p = FloorPoint(sx + 0.5f, sy + 0.5f);
  const float cosine = (kLightPos - p).z / (kLightPos - p).Length();
  ExpectPixel(sx, sy, Color(kFloorDiffuse, kFloorDiffuse, kFloorDiffuse) * cosine);
}

TEST_F(RenderTest, DefaultLightsServeAnUnlitScene) {
  DefaultLight down = DownLight();
  down.ls.color = Color(1.0f, 0.5f, 0.25f);
  ASSERT_EQ(Render(&down, 1), 1);
  ASSERT_EQ(m_Renderer.NumLights(), 1);
  EXPECT_TRUE(m_Renderer.GetLight(0)->IsDefault());
  ExpectPixel(kSize / 2, kSize / 2, Color(0.8f, 0.4f, 0.2f));
}

TEST_F(RenderTest, WithoutAnyLightTheViewerLights) {
  ASSERT_EQ(Render(), 1);
  ASSERT_EQ(m_Renderer.NumLights(), 1);
  // The camera looks straight down: the floor faces the light fully.
  ExpectPixel(kSize / 2, kSize / 2, Color(kFloorDiffuse, kFloorDiffuse, kFloorDiffuse));
}

TEST_F(RenderTest, DefaultLightsAreNotUsedWhenTheSceneHasALight) {
  AddOmni();
  DefaultLight down = DownLight();
  ASSERT_EQ(Render(&down, 1), 1);
  ASSERT_EQ(m_Renderer.NumLights(), 1);
  EXPECT_FALSE(m_Renderer.GetLight(0)->IsDefault());
}

TEST_F(RenderTest, ANodeLeftOutOfTheRenderLeavesNoHole) {
  // Visibility below 0: no render instance, but the ray tracer still holds
  // the box. Rays pass it and show the floor below.
  AddBoxNode()->SetVisibility(-1.0f);
  DefaultLight down = DownLight();
  ASSERT_EQ(Render(&down, 1), 1);
  EXPECT_EQ(m_Renderer.NumInstances(), 2);  // floor and marker
  ExpectPixel(kSize / 2, kSize / 2, Color(kFloorDiffuse, kFloorDiffuse, kFloorDiffuse));
}

TEST_F(RenderTest, BackgroundOffGivesBlack) {
  m_RP.useBackground = false;
  DefaultLight down = DownLight();
  ASSERT_EQ(Render(&down, 1), 1);
  ExpectPixel(0, 0, Color(0, 0, 0), 0.0f);
}

TEST_F(RenderTest, AntialiasingBlendsTheSamplesOfAnEdgePixel) {
  // Pixel 45 straddles the floor's edge at screen x 45.6: its samples at
  // x + 0.25, + 0.5 and x itself fall on the floor, those at + 0.75 and
  // x + 1 on the background.
  const Color floor(kFloorDiffuse, kFloorDiffuse, kFloorDiffuse);
  struct Case {
    int level;
    int floorSamples, samples;
  } cases[] = {{ORV_AA_NONE, 1, 1}, {ORV_AA_MEDIUM, 3, 5}, {ORV_AA_HIGH, 5, 9}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    m_Renderer.Params().SetAntiAliasLevel(c.level);
    DefaultLight down = DownLight();
    ASSERT_EQ(Render(&down, 1), 1);
    const float f = float(c.floorSamples) / float(c.samples);
    ExpectPixel(45, kSize / 2, floor * f + kBackground * (1.0f - f), f);
    // Inside the floor every sample agrees.
    ExpectPixel(30, kSize / 2, floor);
    EXPECT_EQ(m_Renderer.m_PrimaryRays, int64_t(kSize) * kSize * c.samples);
    m_Renderer.Close(nullptr);
  }
}

class RenderMirrorTest : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    m_FloorMtl->SetShininess(1.0f);  // a perfect mirror
    // A red emitting canopy over the floor's left half, facing down: the
    // camera above sees its back (never hit), the mirror its front.
    auto* red = new StdMat;
    red->SetDiffuse(Color(0, 0, 0));
    red->SetAmbient(Color(0, 0, 0));
    red->SetShininess(0.0f);
    red->SetSelfIllumColorOn(true);
    red->SetSelfIllumColor(Color(1, 0, 0));
    INode* canopy = MeshNode("Canopy", [](Mesh& m) {
      AddQuad(m, {-100, -100, 300}, {-100, 100, 300}, {0, 100, 300}, {0, -100, 300});
    });
    canopy->SetMtl(red);
  }
  const Color kLocal{kFloorDiffuse, kFloorDiffuse, kFloorDiffuse};
};

TEST_F(RenderMirrorTest, TheMirrorShowsTheObjectOnlyWithDepth) {
  const int under = int(ScreenX(-50.0f)), open = int(ScreenX(50.0f)), y = kSize / 2;
  DefaultLight down = DownLight();
  // Depth 0: no reflected ray at all, whatever the shininess.
  ASSERT_EQ(Render(&down, 1), 1);
  ExpectPixel(under, y, kLocal);
  EXPECT_EQ(m_Renderer.m_ReflectedRays, 0);
  m_Renderer.Close(nullptr);

  m_Renderer.Params().SetRayTraceDepth(1);
  ASSERT_EQ(Render(&down, 1), 1);
  ExpectPixel(under, y, Color(1, 0, 0));
  // A reflected ray leaving the scene adds nothing: the local colour stays.
  ExpectPixel(open, y, kLocal);
  EXPECT_GT(m_Renderer.m_ReflectedRays, 0);
}

TEST_F(RenderMirrorTest, ReflectEnvironmentShowsTheBackgroundInTheMirror) {
  m_Renderer.Params().SetRayTraceDepth(3);
  m_Renderer.Params().m_ReflectEnvironment = true;
  DefaultLight down = DownLight();
  ASSERT_EQ(Render(&down, 1), 1);
  ExpectPixel(int(ScreenX(50.0f)), kSize / 2, kBackground);
  ExpectPixel(int(ScreenX(-50.0f)), kSize / 2, Color(1, 0, 0));
}

// An environment map showing its mapping coordinates as colours.
class CoordinateMap : public Texmap {
 public:
  Class_ID ClassID() override { return Class_ID(0x61, 0x62); }
  AColor EvalColor(ShadeContext& sc) override {
    const Point3 uvw = sc.UVW(1);
    return AColor(uvw.x, uvw.y, 0.25f, 1.0f);
  }
};

TEST_F(RenderMirrorTest, TheEnvironmentMapIsTheBackdropAndSurroundsTheMirror) {
  CoordinateMap env;
  env.AddRef();
  m_RP.envMap = &env;
  m_Renderer.Params().SetRayTraceDepth(1);
  m_Renderer.Params().m_ReflectEnvironment = true;
  DefaultLight down = DownLight();
  ASSERT_EQ(Render(&down, 1), 1);
  // The backdrop in screen coordinates: u to the right, v up.
  ExpectPixel(0, 0, Color(0.5f / kSize, 1.0f - 0.5f / kSize, 0.25f), 0.0f);
  ExpectPixel(kSize - 1, kSize - 1, Color(1.0f - 0.5f / kSize, 0.5f / kSize, 0.25f), 0.0f);
  // In the mirror: the reflected ray's latitude, 0.5 + asin(z) / pi, with
  // z the cosine of the view ray's angle to the floor's normal.
  const int mx = int(ScreenX(50.0f)), my = kSize / 2;
  const Point3 view = Normalize(FloorPoint(mx + 0.5f, my + 0.5f) - Point3(0, 0, kCameraHeight));
  const AColor up = m_Bitmap.GetPixel(mx, my);
  EXPECT_NEAR(up.g, 0.5f + std::asin(-view.z) / ORV_PI, kTol);
  EXPECT_NEAR(up.b, 0.25f, kTol);
  m_Renderer.Close(nullptr);
  m_RP.envMap = nullptr;
}

TEST_F(RenderTest, MissingMapsAskBeforeRendering) {
  auto* map = new BitmapTex;
  map->SetMapName("no_such_map_for_the_render_test.png");
  m_FloorMtl->SetSubTexmap(ID_DI, map);
  DefaultLight down = DownLight();

  ORV_ScriptedResponder no({ORV_IDNO});
  {
    ORV_ScopedResponder scope(&no);
    EXPECT_EQ(Render(&down, 1), 0);
  }
  ASSERT_EQ(no.Messages().size(), 1u);
  EXPECT_EQ(no.Messages()[0].text, "There are missing maps.\nDo you want to render anyway?");
  EXPECT_EQ(no.Messages()[0].caption, "Warning!");
  EXPECT_EQ(no.Messages()[0].style & ORV_MB_BUTTONMASK, unsigned(ORV_MB_YESNO));
  EXPECT_EQ(no.Messages()[0].owner, m_Window);
  EXPECT_EQ(m_Renderer.m_PrimaryRays, 0);

  ORV_ScriptedResponder yes({ORV_IDYES});
  {
    ORV_ScopedResponder scope(&yes);
    EXPECT_EQ(Render(&down, 1), 1);
  }
  EXPECT_EQ(yes.Messages().size(), 1u);
  // The map's colour is missing: the material's own diffuse colour shows.
  ExpectPixel(kSize / 2, kSize / 2, Color(kFloorDiffuse, kFloorDiffuse, kFloorDiffuse));
}

TEST_F(RenderTest, MissingMapsWithoutAUserAreLoggedAndTheFrameIsAbandoned) {
  auto* map = new BitmapTex;
  map->SetMapName("no_such_map_for_the_render_test.png");
  m_FloorMtl->SetSubTexmap(ID_DI, map);
  m_RP.nonInteractive = true;
  std::vector<std::string> log;
  GetCOREInterface()->SetLogSink([&log](const std::string& line) { log.push_back(line); });
  ORV_ScriptedResponder responder;
  ORV_ScopedResponder scope(&responder);
  DefaultLight down = DownLight();
  EXPECT_EQ(Render(&down, 1), 0);
  GetCOREInterface()->SetLogSink(nullptr);
  EXPECT_TRUE(responder.Messages().empty());
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0], "Missing map: no_such_map_for_the_render_test.png");
}

TEST_F(RenderTest, CancelStopsAfterTheCurrentRow) {
  TestProgress progress;
  progress.abortAt = 3;
  DefaultLight down = DownLight();
  EXPECT_EQ(Render(&down, 1, &progress), 0);
  EXPECT_EQ(progress.calls, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(progress.last, kSize);
  EXPECT_EQ(m_Renderer.m_PrimaryRays, 3 * kSize);
  // Rows 0..2 are drawn, row 3 is untouched.
  EXPECT_NEAR(m_Bitmap.GetPixel(kSize / 2, 2).g, kFloorDiffuse, kTol);
  EXPECT_NEAR(m_Bitmap.GetPixel(kSize / 2, 3).g, 0.0f, kTol);
  ASSERT_GE(progress.titles.size(), 2u);
  EXPECT_EQ(progress.titles[0], "Preparing to render...");
  EXPECT_EQ(progress.titles[1], "Rendering...");
  EXPECT_EQ(progress.titles.back(), "Done.");
}

TEST_F(RenderTest, TheSystemsRenderCycleRunsFromOpenToClose) {
  DefaultLight down = DownLight();
  ASSERT_EQ(Render(&down, 1), 1);
  EXPECT_TRUE(m_System.IsSystemActive());
  EXPECT_EQ(m_System.m_CurrentTime.load(), 0);
  m_Renderer.Close(nullptr);
  EXPECT_FALSE(m_System.IsSystemActive());
}

TEST_F(RenderTest, ExtraChannelsHoldDepthAndIds) {
  m_RP.extraChannels = BMM_CHAN_Z | BMM_CHAN_NODE_ID;
  DefaultLight down = DownLight();
  ASSERT_EQ(Render(&down, 1), 1);
  EXPECT_NEAR(m_Bitmap.GetDepth(kSize / 2, kSize / 2), kCameraHeight, 1e-2f);
  EXPECT_EQ(m_Bitmap.GetNodeID(kSize / 2, kSize / 2), uint16_t(m_Floor->GetHandle()));
  EXPECT_EQ(m_Bitmap.GetDepth(0, 0), Bitmap::kFarDepth);
}

TEST_F(RenderTest, RegionRendersOnlyItsPixels) {
  m_RP.rendType = RENDTYPE_REGION;
  m_RP.regxmin = 10, m_RP.regxmax = 19, m_RP.regymin = 20, m_RP.regymax = 21;
  DefaultLight down = DownLight();
  ASSERT_EQ(Render(&down, 1), 1);
  EXPECT_EQ(m_Renderer.m_PrimaryRays, 20);
  EXPECT_NEAR(m_Bitmap.GetPixel(10, 20).g, kFloorDiffuse, kTol);
  EXPECT_NEAR(m_Bitmap.GetPixel(9, 20).g, 0.0f, kTol);  // the fill colour stays
}

// A light whose descriptor records what a shading point tells it, as the
// global illumination light reads it (node, face, barycentric point, world
// position and normal, time), and lights every point with one colour. Rows
// render on several threads: the records are guarded.
struct ShadingRecord {
  std::string node;
  int face = -1;
  Point3 bary, worldP, worldN;
  TimeValue time = -1;
};
class RecordingDesc : public ObjLightDesc {
 public:
  RecordingDesc(INode* n, std::vector<ShadingRecord>* out, std::mutex* lock)
      : ObjLightDesc(n), m_Out(out), m_Lock(lock) {}
  bool Illuminate(ShadeContext& sc, const Point3& normal, Color& color, Point3& dir, float& dotNL,
                  float& coef) override {
    ShadingRecord r;
    r.node = sc.Node() ? sc.Node()->GetName() : "";
    r.face = sc.FaceNumber();
    r.bary = sc.BarycentricCoords();
    r.worldP = sc.PointTo(sc.P(), REF_WORLD);
    r.worldN = sc.VectorTo(sc.Normal(), REF_WORLD);
    r.time = sc.CurTime();
    {
      std::lock_guard<std::mutex> guard(*m_Lock);
      m_Out->push_back(r);
    }
    color = Color(0.5f, 0.5f, 0.5f);
    dir = normal;
    dotNL = coef = 1.0f;
    return true;
  }
  std::vector<ShadingRecord>* m_Out;
  std::mutex* m_Lock;
};
class RecordingLight : public LightObject {
 public:
  Class_ID ClassID() override { return Class_ID(0x51, 0x52); }
  void EvalLightState(TimeValue, Interval&, LightState*) override {}
  ObjLightDesc* CreateLightDesc(INode* node) override { return new RecordingDesc(node, &records, &lock); }
  std::vector<ShadingRecord> records;
  std::mutex lock;
};

TEST_F(RenderTest, LightsSeeTheShadingPointInWorldSpace) {
  auto* light = new RecordingLight;
  GetCOREInterface()->CreateObjectNode(light, "Recorder");
  m_RP.width = m_RP.height = 8;
  m_Bitmap.Resize(8, 8);
  ASSERT_EQ(Render(), 1);
  ASSERT_FALSE(light->records.empty());
  const Mesh& mesh = static_cast<TriObject*>(m_Floor->GetObjectRef())->mesh;
  for (const ShadingRecord& r : light->records) {
    ASSERT_EQ(r.node, "Floor");
    ASSERT_GE(r.face, 0);
    ASSERT_LT(r.face, mesh.getNumFaces());
    EXPECT_EQ(r.time, 0);
    EXPECT_NEAR(r.worldP.z, 0.0f, 1e-3f);
    EXPECT_NEAR(r.worldN.z, 1.0f, 1e-5f);
    // The barycentric coordinates rebuild the point from the face's corners.
    const Face& f = mesh.faces[size_t(r.face)];
    const Point3 p = mesh.verts[f.v[0]] * r.bary.x + mesh.verts[f.v[1]] * r.bary.y + mesh.verts[f.v[2]] * r.bary.z;
    EXPECT_NEAR((p - r.worldP).Length(), 0.0f, 1e-2f);
  }
  // The light's colour times the floor's diffuse colour.
  ExpectPixel(4, 4, Color(0.4f, 0.4f, 0.4f));
}

TEST_F(RenderTest, AParallelViewFromTheViewParameters) {
  // Looking straight down from z = 500 over a view 200 units wide: the
  // floor (x, y in -100..100) fills the image exactly.
  ViewParams vp;
  vp.projType = PROJ_PARALLEL;
  vp.zoom = 0.5f;  // 200 units across
  vp.affineTM = TransMatrix(Point3(0, 0, kCameraHeight)).Inverse();
  DefaultLight down = DownLight();
  ASSERT_TRUE(m_Renderer.Open(GetCOREInterface()->GetRootNode(), nullptr, &vp, m_RP, m_Window, &down, 1));
  ASSERT_EQ(m_Renderer.Render(0, &m_Bitmap, m_FRP, m_Window), 1);
  const ORV_RenderParams& p = m_Renderer.Params();
  EXPECT_FLOAT_EQ(p.xscale, kSize / 200.0f);
  EXPECT_FLOAT_EQ(p.yscale, -kSize / 200.0f);
  for (int x : {0, kSize - 1})
    for (int y : {0, kSize - 1}) ExpectPixel(x, y, Color(kFloorDiffuse, kFloorDiffuse, kFloorDiffuse));
  // The top left pixel's ray starts above (-100, 100) and runs straight down.
  const Point3 o = p.RayOrigin(0.0f, 0.0f) * p.camToWorld;
  EXPECT_NEAR(o.x, -100.0f, 1e-3f);
  EXPECT_NEAR(o.y, 100.0f, 1e-3f);
  EXPECT_EQ(p.RayDirection(3.0f, 7.0f), Point3(0, 0, -1));
}

TEST(RenderParams, PerspectiveScalesAndRays) {
  ORV_RenderParams p;
  p.devWidth = 640;
  p.devHeight = 480;
  p.devAspect = 1.25f;
  p.ComputeViewParams(Matrix3(), PROJ_PERSPECTIVE, 1.0f, 1.0f);
  EXPECT_FLOAT_EQ(p.xc, 320.0f);
  EXPECT_FLOAT_EQ(p.yc, 240.0f);
  EXPECT_FLOAT_EQ(p.xscale, -320.0f / std::tan(0.5f));
  EXPECT_FLOAT_EQ(p.yscale, 1.25f * 320.0f / std::tan(0.5f));
  EXPECT_FLOAT_EQ(p.m_InvWidth, 1.0f / 640.0f);
  const Point3 centre = p.RayDirection(320.0f, 240.0f);
  EXPECT_EQ(centre, Point3(0, 0, -1));
  // The right edge of the image lies at half the field of view.
  const Point3 right = p.RayDirection(640.0f, 240.0f);
  EXPECT_NEAR(std::atan2(right.x, -right.z), 0.5f, 1e-5f);
  // Screen y grows downwards.
  EXPECT_LT(p.RayDirection(320.0f, 479.0f).y, 0.0f);
  // A lens outside (0, pi) falls back to 45 degrees.
  p.ComputeViewParams(Matrix3(), PROJ_PERSPECTIVE, 0.0f, 1.0f);
  EXPECT_TRUE(std::isfinite(p.xscale));
  EXPECT_LT(p.xscale, 0.0f);
}

// ------------------------------------------------------------- scene file

IOResult g_LoadedStateChunk = IO_OK;
std::vector<uint16_t> g_StateChunks;
IOResult SaveState(ISave* s) {
  s->BeginChunk(0x4000);
  PutValue(s, int32_t(7));
  s->EndChunk();
  return IO_OK;
}
IOResult LoadState(ILoad* l) {
  g_StateChunks.push_back(l->CurChunkID());
  return g_LoadedStateChunk;
}

TEST(RenderChunks, DepthAndLevelRoundTripAndOtherChunksGoToTheStateReader) {
  ORV_Renderer::SetSceneStateIO(SaveState, LoadState);
  ORV_System system;
  ORV_Renderer out(&system);
  out.Params().SetRayTraceDepth(7);
  out.Params().SetAntiAliasLevel(ORV_AA_HIGH);
  ChunkWriter w;
  ASSERT_EQ(out.Save(&w), IO_OK);
  ASSERT_EQ(out.Save(&w), IO_OK);  // same save object: the state is not written again
  const std::vector<uint8_t> bytes = w.Bytes();
  // A new scene file begins: the same save object gets the state again.
  {
    ChunkWriter again;
    ASSERT_EQ(out.Save(&again), IO_OK);
    ASSERT_EQ(out.Save(&again), IO_OK);
    EXPECT_EQ(again.Bytes().size(), 5u * 10u);
    BroadcastNotification(NOTIFY_FILE_PRE_SAVE);
    ASSERT_EQ(out.Save(&again), IO_OK);
    EXPECT_EQ(again.Bytes().size(), 8u * 10u);
  }
  // 0x120 (4 bytes), 0x130 (4 bytes), the state chunk, 0x120, 0x130.
  ASSERT_EQ(bytes.size(), 5u * 10u);
  EXPECT_EQ(bytes[0] | (bytes[1] << 8), 0x120);
  EXPECT_EQ(bytes[10] | (bytes[11] << 8), 0x130);

  g_StateChunks.clear();
  ORV_Renderer in(&system);
  ChunkReader r(bytes);
  EXPECT_EQ(in.Load(&r), IO_OK);
  EXPECT_EQ(in.Params().m_RayTraceDepth, 7);
  EXPECT_EQ(in.Params().m_AntiAliasLevel, ORV_AA_HIGH);
  EXPECT_EQ(g_StateChunks, (std::vector<uint16_t>{0x4000}));

  // A failing state chunk stops the load with that result.
  g_LoadedStateChunk = IO_ERROR;
  ORV_Renderer failed(&system);
  ChunkReader again(bytes);
  EXPECT_EQ(failed.Load(&again), IO_ERROR);
  EXPECT_EQ(failed.Params().m_AntiAliasLevel, ORV_AA_HIGH);  // read before the failure
  g_LoadedStateChunk = IO_OK;
  ORV_Renderer::SetSceneStateIO(nullptr, nullptr);
}

TEST(RenderChunks, OutOfRangeOrShortValuesAreRefusedOrClamped) {
  ORV_System system;
  auto load = [&](uint16_t id, const std::vector<uint8_t>& payload, ORV_Renderer& r) {
    ChunkWriter w;
    w.BeginChunk(id);
    uint32_t n = 0;
    if (!payload.empty()) w.Write(payload.data(), uint32_t(payload.size()), &n);
    w.EndChunk();
    ChunkReader reader(w.Bytes());
    return r.Load(&reader);
  };
  ORV_Renderer r(&system);
  EXPECT_EQ(load(0x120, {100, 0, 0, 0}, r), IO_OK);
  EXPECT_EQ(r.Params().m_RayTraceDepth, 25);
  EXPECT_EQ(load(0x130, {0xff, 0xff, 0xff, 0xff}, r), IO_OK);
  EXPECT_EQ(r.Params().m_AntiAliasLevel, 0);
  EXPECT_EQ(load(0x120, {3, 0}, r), IO_ERROR);  // two bytes of four
  EXPECT_EQ(r.Params().m_RayTraceDepth, 25);
  r.ResetParams();
  EXPECT_EQ(r.Params().m_RayTraceDepth, 0);
}

TEST(RenderClassDesc, AnswersTheRenderersIdentity) {
  ClassDesc* desc = Orv_GetRenderClassDesc();
  ASSERT_NE(desc, nullptr);
  EXPECT_STREQ(desc->ClassName(), "Orvane Renderer");
  EXPECT_STREQ(desc->Category(), "Quenfor Graphics");
  EXPECT_EQ(desc->IsPublic(), 1);
  EXPECT_EQ(desc->SuperClassID(), RENDERER_CLASS_ID);
  EXPECT_EQ(desc->ClassID(), Class_ID(0x7FBE002A, 0x1B0275D6));
  auto* made = static_cast<ReferenceTarget*>(desc->Create());
  ASSERT_NE(dynamic_cast<ORV_Renderer*>(made), nullptr);
  EXPECT_EQ(made->ClassID(), desc->ClassID());
  made->DeleteThis();
}

TEST(RenderHelpers, SmallHelpers) {
  EXPECT_TRUE(Orv_RenderTMNegParity(ScaleMatrix(Point3(-1, 1, 1))));
  EXPECT_FALSE(Orv_RenderTMNegParity(RotateZMatrix(1.0f)));
  Matrix3 scaled = ScaleMatrix(Point3(2, 3, 4)) * TransMatrix(Point3(1, 2, 3));
  Matrix3 unit = Orv_RenderRemoveScaling(scaled);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(unit[i].Length(), 1.0f, 1e-6f);
  EXPECT_EQ(unit.GetTrans(), Point3(1, 2, 3));
  const Point3 b = Orv_RenderCalcBaryCoords({0, 0, 0}, {4, 0, 0}, {0, 4, 0}, {1, 2, 0});
  EXPECT_NEAR(b.x, 0.25f, 1e-6f);
  EXPECT_NEAR(b.y, 0.25f, 1e-6f);
  EXPECT_NEAR(b.z, 0.5f, 1e-6f);
  const Color64 c = Orv_RenderColTo64(Color(2.0f, -1.0f, 0.5f), 1.0f);
  EXPECT_EQ(c.r, 65535);
  EXPECT_EQ(c.g, 0);
  EXPECT_EQ(c.b, 32768);
  EXPECT_EQ(c.a, 65535);
  const AColor hdr = Orv_RenderColToPixel(Color(17.0f, -1.0f, std::nanf("")), 2.0f);
  EXPECT_EQ(hdr.r, 17.0f);
  EXPECT_EQ(hdr.g, 0.0f);
  EXPECT_EQ(hdr.b, 0.0f);
  EXPECT_EQ(hdr.a, 1.0f);
  EXPECT_TRUE(Orv_RenderIsFacing({-1, -1, -5}, {1, -1, -5}, {0, 1, -5}, true));
  EXPECT_FALSE(Orv_RenderIsFacing({-1, -1, -5}, {0, 1, -5}, {1, -1, -5}, true));
}

}  // namespace
