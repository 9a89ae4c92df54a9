// Real scenes with the shell loaded: the Cornell box's lamp and the emitting,
// mirror-like and transparent materials of an imported file arrive as
// radiosity materials, and the engine reads their emission; other materials,
// and every material while no converter is installed, stay standard ones.

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "MAXSystem/ORV_ObjShadeContext.h"
#include "MAXSystem/ORV_ObjectRef.h"
#include "MAXSystem/ORV_SurfaceDefinition.h"
#include "MAXSystem/Orv_SurfaceProperties.h"
#include "foundation/ORV_BoundBox.h"
#include "foundation/ORV_Interval.h"
#include "host/CornellBox.h"
#include "host/INode.h"
#include "host/MaterialConversion.h"
#include "host/Mesh.h"
#include "host/Mtl.h"
#include "host/SampleShadeContext.h"
#include "host/SceneImport.h"
#include "host/StdMat.h"
#include "shell/ORV_RadiosityParams.h"
#include "system/ORV_System.h"
#include "tests/shell/ShellTestSupport.h"

namespace fs = std::filesystem;

namespace {

// Null gives false, so a converter's result can be passed straight in. Only the second part of the
// Class_ID is compared, whereas IsStandard compares all of it.
bool IsRadiosityMtl(Mtl* m) { return m && m->ClassID().PartB() == ORV_RADIOSITYMTL_CLASSID_B; }
bool IsStandard(Mtl* m) { return m && m->ClassID() == StdMat::GetClassID(); }

// The engine's emission and diffuse reflectance at the centre of face f of node.
struct EngineSample {
  ORV_Color3 emission, diffuse;
};
// The reference and shade context are built anew for each call, so samples share nothing but the
// system. SetupInstance has to come before SetupSample, which picks the face and the point on it.
EngineSample SampleFace(ORV_System& system, INode* node, int f) {
  ORV_Interval valid(-999999, 999999);
  // The box starts inside out, with its minimum above its maximum, so that the first point added
  // to it would set both corners.
  ORV_BoundBox bounds(ORV_Vector3(1e10f, 1e10f, 1e10f), ORV_Vector3(-1e10f, -1e10f, -1e10f));
  ORV_ObjectRef ref(0, node, valid, bounds);
  ORV_ObjShadeContext sc(&system);
  EngineSample s{};
  // The ASSERT macros return without a value, so they cannot be used in a function that returns a
  // sample; failures are recorded here and the function goes on.
  EXPECT_TRUE(sc.SetupInstance(&ref, 0));
  // The three barycentric weights must add up to 1, hence 0.334 in the last place.
  if (!sc.SetupSample(f, Point3(0.333f, 0.333f, 0.334f))) {
    ADD_FAILURE() << "no sample on face " << f;
    // The sample is still all zero here. A check for no emission would pass on it, which is why
    // the failure is recorded first.
    return s;
  }
  s.emission = Orv_GetSurfaceEmission(sc);
  s.diffuse = Orv_GetSurfaceDiffuse(sc);
  return s;
}

// What the shell's converter makes of standard materials: which it replaces,
// and with what.
TEST_F(ShellTest, ConverterReplacesOnlyEmittingMirrorAndTransparentStandardMaterials) {
  MaterialConverter convert = GetMaterialConverter();
  ASSERT_NE(convert, nullptr);
  SampleShadeContext sc;
  auto* plain = new StdMat;
  // One standard material is changed and converted several times below, so the test keeps its own
  // reference until the end.
  plain->AddRef();
  // Null is the converter's way of saying that the material should stay as it is.
  EXPECT_EQ(convert(plain), nullptr);

  plain->SetDiffuse(Color(0.8f, 0.6f, 0.4f));
  plain->SetReflectivity(Color(0.9f, 0.9f, 0.9f));
  Mtl* mirror = convert(plain);
  ASSERT_TRUE(IsRadiosityMtl(mirror));
  auto* def = dynamic_cast<ORV_SurfaceDefinition*>(mirror);
  EXPECT_EQ(def->IsReflective(0), 1);
  const Color r = def->GetSpecReflectance(sc), d = def->GetDiffuse(sc);
  // The mirror keeps its full 0.9, and the diffuse red of 0.8 is what gives way.
  EXPECT_FLOAT_EQ(r.r, 0.9f);
  EXPECT_NEAR(d.r, 0.08f, 1e-5f);  // what the mirror leaves of 0.98
  // The test never took a reference to the converted material, so Release would be unbalanced;
  // MaybeAutoDelete disposes of an object that nobody holds.
  mirror->MaybeAutoDelete();

  // The reflectivity is cleared so that the low opacity alone has to trigger the next conversion.
  plain->SetReflectivity(Color());
  plain->SetOpacity(0.25f);
  plain->SetFilter(Color(1.0f, 0.5f, 0.5f));
  Mtl* glass = convert(plain);
  ASSERT_TRUE(IsRadiosityMtl(glass));
  def = dynamic_cast<ORV_SurfaceDefinition*>(glass);
  const Color t = def->GetSpecTransmission(sc), gd = def->GetDiffuse(sc);
  // Transmission is the see-through share times the filter colour: 0.75 * 1 for red and 0.75 * 0.5
  // = 0.375 for green. The diffuse red is 0.8 * 0.25 = 0.2, and the sum of 0.95 stays under the
  // limit, so nothing is scaled.
  EXPECT_FLOAT_EQ(t.r, 0.75f);
  EXPECT_FLOAT_EQ(t.g, 0.375f);
  EXPECT_FLOAT_EQ(gd.r, 0.2f);  // the opaque share of the diffuse colour
  EXPECT_FLOAT_EQ(def->GetIOR(), plain->GetIOR());
  glass->MaybeAutoDelete();

  // A radiosity material is not converted again.
  Mtl* again = convert(plain);
  EXPECT_EQ(convert(again), nullptr);
  again->MaybeAutoDelete();
  plain->Release();
}

class SceneConversionTest : public ShellTest {
 protected:
  // Each test gets a new fixture object and so its own system. It is destroyed after TearDown,
  // when the scene is already empty.
  ORV_System m_System;
};

TEST_F(SceneConversionTest, CornellBoxLampEmitsAsARadiosityMaterial) {
  // Conversion takes place while the box is being built; the test without a converter removes it
  // just around this call.
  CornellBoxNodes box = BuildCornellBox(GetCOREInterface());
  ASSERT_NE(box.light, nullptr);
  Mtl* lamp = box.light->GetMtl();
  ASSERT_TRUE(IsRadiosityMtl(lamp));
  // The converted material must take over the original's name.
  EXPECT_STREQ(lamp->GetName(), "Light");
  EXPECT_EQ(Orv_GetSurfaceDefFromMAX(lamp, 0), dynamic_cast<ORV_SurfaceDefinition*>(lamp));
  for (INode* n : {box.floor, box.ceiling, box.backWall, box.leftWall, box.rightWall, box.shortBlock, box.tallBlock})
    EXPECT_TRUE(IsStandard(n->GetMtl())) << n->GetName();

  // The box's emission, (17, 12, 4), is now colour times strength, and the
  // engine finds it on every face of the lamp.
  for (int f = 0; f < 2; ++f) {
    // An emission above 1 has to arrive unclipped, so the wider tolerance allows for rounding in
    // the product of colour and strength.
    const EngineSample s = SampleFace(m_System, box.light, f);
    EXPECT_NEAR(s.emission.r, 17.0f, 1e-4f);
    EXPECT_NEAR(s.emission.g, 12.0f, 1e-4f);
    EXPECT_NEAR(s.emission.b, 4.0f, 1e-4f);
    EXPECT_LT(s.diffuse.r, 1.0f);
  }
  const EngineSample wall = SampleFace(m_System, box.backWall, 0);
  EXPECT_EQ(wall.emission.r + wall.emission.g + wall.emission.b, 0.0f);
}

TEST_F(SceneConversionTest, WithoutAConverterTheBoxKeepsItsStandardLamp) {
  // The setter returns the converter it replaces, which is kept so that it can be put back.
  MaterialConverter shell = SetMaterialConverter(nullptr);
  ASSERT_NE(shell, nullptr);
  CornellBoxNodes box = BuildCornellBox(GetCOREInterface());
  // The converter is restored before the expectation. It is shared by the whole process, and later
  // tests could not get it back through LoadShell, which does nothing once the plug-in is loaded.
  SetMaterialConverter(shell);
  EXPECT_TRUE(IsStandard(box.light->GetMtl()));
}

class ObjConversionTest : public SceneConversionTest {
 protected:
  void SetUp() override {
    SceneConversionTest::SetUp();
    // The process id keeps test programs that run side by side out of each other's folder.
    dir = fs::temp_directory_path() / ("orvshell_obj_" + std::to_string(::getpid()));
    fs::create_directories(dir);
  }
  void TearDown() override {
    // With an error code remove_all reports failure without throwing, so the base TearDown still
    // runs and empties the scene.
    std::error_code ec;
    fs::remove_all(dir, ec);
    SceneConversionTest::TearDown();
  }
  fs::path dir;
};

// One quad per material: a lamp (Ke), glass (d) and plain paint, on one
// object so that they meet in a multi-material.
TEST_F(ObjConversionTest, EmissiveMirrorAndGlassMaterialsImportAsRadiosityMaterials) {
  // The stream is a temporary that is destroyed at the end of the statement, so the file is
  // flushed and closed before the import reads it. The same holds for the .obj file below.
  std::ofstream(dir / "room.mtl") << "newmtl lamp\nKd 0.9 0.9 0.9\nKe 4 3 2\n"
                                  << "newmtl glass\nKd 0.8 0.8 0.8\nd 0.25\nNi 1.45\n"
                                  << "newmtl paint\nKd 0.6 0.2 0.2\n";
  std::string obj = "mtllib room.mtl\no Room\n";
  // The quads stand at x = 0..1, 2..3 and 4..5 and share no vertices. Each adds four, and OBJ
  // counts vertices from 1 through the whole file, so the faces use 1-4, 5-8 and 9-12.
  for (int q = 0; q < 3; ++q) {
    const int x = 2 * q;
    obj += "v " + std::to_string(x) + " 0 0\nv " + std::to_string(x + 1) + " 0 0\nv " + std::to_string(x + 1) +
           " 1 0\nv " + std::to_string(x) + " 1 0\n";
  }
  obj += "usemtl lamp\nf 1 2 3 4\nusemtl glass\nf 5 6 7 8\nusemtl paint\nf 9 10 11 12\n";
  std::ofstream(dir / "room.obj") << obj;

  SceneImportResult result;
  std::string error;
  ASSERT_TRUE(ImportScene((dir / "room.obj").string(), GetCOREInterface(), result, error)) << error;
  INode* room = GetCOREInterface()->GetINodeByName("Room");
  ASSERT_NE(room, nullptr);
  Mtl* multi = room->GetMtl();
  ASSERT_NE(multi, nullptr);
  ASSERT_EQ(multi->NumSubMtls(), 3);
  // Materials are recognised by name and counted, so the test does not depend on the order in
  // which the importer lists them.
  int lamps = 0, glasses = 0, paints = 0;
  for (int i = 0; i < 3; ++i) {
    Mtl* m = multi->GetSubMtl(i);
    const std::string name = m->GetName();
    auto* def = dynamic_cast<ORV_SurfaceDefinition*>(m);
    if (name == "lamp") {
      ++lamps;
      ASSERT_TRUE(IsRadiosityMtl(m) && def);
      SampleShadeContext sc;
      // Ke 4 3 2 lies above the usual colour range, so it must come back as the product of colour
      // and strength without being clipped.
      const Color e = def->GetEmission(sc);
      EXPECT_NEAR(e.r, 4.0f, 1e-5f);
      EXPECT_NEAR(e.g, 3.0f, 1e-5f);
      EXPECT_NEAR(e.b, 2.0f, 1e-5f);
    } else if (name == "glass") {
      ++glasses;
      ASSERT_TRUE(IsRadiosityMtl(m) && def);
      EXPECT_EQ(def->IsRefractive(0), 1);
      EXPECT_NEAR(def->GetIOR(), 1.45f, 1e-5f);
    } else if (name == "paint") {
      ++paints;
      EXPECT_TRUE(IsStandard(m));
    }
  }
  // A total of 3 with one lamp and one glass leaves exactly one paint, so that count needs no
  // check of its own.
  EXPECT_EQ(lamps + glasses + paints, 3);
  EXPECT_EQ(lamps, 1);
  EXPECT_EQ(glasses, 1);

  // The engine reads the lamp's emission on the lamp's faces only.
  bool sawLamp = false, sawPaint = false;
  {
    Mesh* mesh = nullptr;
    ORV_Interval valid(-999999, 999999);
    ORV_BoundBox bounds(ORV_Vector3(1e10f, 1e10f, 1e10f), ORV_Vector3(-1e10f, -1e10f, -1e10f));
    // The mesh is taken from an object reference to the same node that SampleFace uses, so the
    // face numbers agree. The pointer is not used beyond this block, where ref ends.
    ORV_ObjectRef ref(0, room, valid, bounds);
    mesh = ref.GetMesh();
    ASSERT_NE(mesh, nullptr);
    for (int f = 0; f < mesh->getNumFaces(); ++f) {
      // The remainder keeps a face's material index within the three sub-materials, even if the
      // index is larger.
      const std::string name = multi->GetSubMtl(mesh->getFaceMtlIndex(f) % 3)->GetName();
      const EngineSample s = SampleFace(m_System, room, f);
      if (name == "lamp") {
        sawLamp = true;
        EXPECT_NEAR(s.emission.r, 4.0f, 1e-5f);
      } else {
        sawPaint = sawPaint || name == "paint";
        EXPECT_EQ(s.emission.r, 0.0f) << name;
      }
    }
  }
  // Without this the loop could pass on an empty mesh, or on one whose faces all had the same
  // material.
  EXPECT_TRUE(sawLamp && sawPaint);
}

}  // namespace

namespace {

// A polished metal floor (metallic 1, roughness 0) in a glTF file.
const char* kMirrorGltf = R"({
  "asset": {"version": "2.0"},
  "scene": 0,
  "scenes": [{"nodes": [0]}],
  "nodes": [{"name": "Floor", "mesh": 0}],
  "materials": [{"name": "Chrome",
    "pbrMetallicRoughness": {"baseColorFactor": [0.9, 0.8, 0.7, 1], "metallicFactor": 1, "roughnessFactor": 0}}],
  "meshes": [{"name": "FloorMesh", "primitives": [{"attributes": {"POSITION": 0}, "indices": 1, "material": 0}]}],
  "buffers": [{"byteLength": 60,
    "uri": "data:application/octet-stream;base64,AACgwAAAAAAAAKBAAACgQAAAAAAAAKBAAACgQAAAAAAAAKDAAACgwAAAAAAAAKDAAAABAAIAAAACAAMA"}],
  "bufferViews": [{"buffer": 0, "byteOffset": 0, "byteLength": 48}, {"buffer": 0, "byteOffset": 48, "byteLength": 12}],
  "accessors": [
    {"bufferView": 0, "componentType": 5126, "count": 4, "type": "VEC3", "min": [-5, 0, -5], "max": [5, 0, 5]},
    {"bufferView": 1, "componentType": 5123, "count": 6, "type": "SCALAR"}
  ]
})";

TEST_F(ObjConversionTest, PolishedMetalOfAGltfFileImportsAsAMirror) {
  std::ofstream(dir / "mirror.gltf") << kMirrorGltf;
  SceneImportResult result;
  std::string error;
  ASSERT_TRUE(ImportScene((dir / "mirror.gltf").string(), GetCOREInterface(), result, error)) << error;
  INode* floor = GetCOREInterface()->GetINodeByName("Floor");
  ASSERT_NE(floor, nullptr);
  Mtl* chrome = floor->GetMtl();
  ASSERT_TRUE(IsRadiosityMtl(chrome));
  auto* def = dynamic_cast<ORV_SurfaceDefinition*>(chrome);
  ASSERT_NE(def, nullptr);
  EXPECT_EQ(def->IsReflective(0), 1);
  SampleShadeContext sc;
  // For a full metal the base colour becomes the mirror's reflectance, so red is 0.9 and blue 0.7.
  // The diffuse part may then use at most what is left of 0.98, which is 0.08 in red.
  const Color r = def->GetSpecReflectance(sc), d = def->GetDiffuse(sc);
  EXPECT_NEAR(r.r, 0.9f, 1e-5f);
  EXPECT_NEAR(r.b, 0.7f, 1e-5f);
  for (int i = 0; i < 3; ++i) EXPECT_LE(r[i] + d[i], ORV_MAXREFLECTANCE + 1e-6f);
}

}  // namespace
