// Radiosity materials and textures travel in the host's scene file: saved
// by class identity with their parameter block and map, made again by the
// shell's descriptors on load.

#include <unistd.h>

#include <filesystem>

#include "MAXSystem/ORV_SurfaceDefinition.h"
#include "host/BitmapTex.h"
#include "host/INode.h"
#include "host/Mtl.h"
#include "host/SampleShadeContext.h"
#include "host/SceneFile.h"
#include "host/StdMat.h"
#include "host/Texmap.h"
#include "shell/ORV_RadiosityParams.h"
#include "tests/shell/ShellTestSupport.h"

namespace fs = std::filesystem;

namespace {

TEST_F(ShellTest, RadiosityMaterialAndTextureSurviveTheSceneFile) {
  Interface* ip = GetCOREInterface();
  Mtl* mtl = MakeShellInstance<Mtl>(MATERIAL_CLASS_ID, ORV_RADIOSITYMTL_CLASSID_B);
  Texmap* tex = MakeShellInstance<Texmap>(TEXMAP_CLASS_ID, ORV_RADIOSITYTEX_CLASSID_B);
  ASSERT_TRUE(mtl && tex);
  mtl->SetName("Lamp");
  ParamsOf(mtl)->SetValue(ORV_RP_EMISSIONCOLOR, 0, Color(1.0f, 0.5f, 0.0f));
  ParamsOf(mtl)->SetValue(ORV_RP_EMISSIONSTRENGTH, 0, 6.0f);
  ParamsOf(mtl)->SetValue(ORV_RP_IOR, 0, 1.2f);
  auto* bitmap = new BitmapTex;
  // Only the map's name matters here; it is a string to be saved and compared later.
  bitmap->SetMapName("wood.png");
  tex->SetSubTexmap(0, bitmap);
  tex->SetMapChannel(2);
  ParamsOf(tex)->SetValue(ORV_RP_REFLECTANCE, 0, Color(0.3f, 0.3f, 0.3f));
  auto* std = new StdMat;
  std->SetSubTexmap(ID_DI, tex);
  // The nodes made here put both materials into the scene; the texture is reached only through the
  // standard material in slot ID_DI.
  ip->CreateObjectNode(nullptr, "LampNode")->SetMtl(mtl);
  ip->CreateObjectNode(nullptr, "Panel")->SetMtl(std);
  // With the test's own references given up, the scene alone is left to hold these objects. The
  // old pointers must not be used after Reset.
  mtl->Release();
  tex->Release();

  const fs::path file = fs::temp_directory_path() / ("orvshell_" + std::to_string(::getpid()) + ".orvscene");
  std::string error;
  ASSERT_TRUE(SaveSceneFile(file.string(), ip, error)) << error;
  // Reset empties the scene before loading, so whatever is found by name afterwards must have come
  // from the file.
  ip->Reset();
  ASSERT_TRUE(LoadSceneFile(file.string(), ip, error)) << error;
  fs::remove(file);

  SampleShadeContext sc;
  // Everything is looked up again by node name, because loading makes new objects.
  Mtl* lamp = ip->GetINodeByName("LampNode")->GetMtl();
  ASSERT_NE(lamp, nullptr);
  EXPECT_EQ(lamp->ClassID().PartB(), ORV_RADIOSITYMTL_CLASSID_B);
  EXPECT_STREQ(lamp->GetName(), "Lamp");
  auto* def = dynamic_cast<ORV_SurfaceDefinition*>(lamp);
  ASSERT_NE(def, nullptr);
  const Color e = def->GetEmission(sc);
  // Strength 6 times the colour (1, 0.5, 0) gives 6 and 3, so both parameters must have survived
  // for this to hold.
  EXPECT_FLOAT_EQ(e.r, 6.0f);
  EXPECT_FLOAT_EQ(e.g, 3.0f);
  EXPECT_FLOAT_EQ(def->GetIOR(), 1.2f);

  Mtl* panel = ip->GetINodeByName("Panel")->GetMtl();
  ASSERT_NE(panel, nullptr);
  Texmap* map = panel->GetSubTexmap(ID_DI);
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(map->ClassID().PartB(), ORV_RADIOSITYTEX_CLASSID_B);
  EXPECT_EQ(map->GetMapChannel(), 2);
  auto* wrapped = dynamic_cast<BitmapTex*>(map->GetSubTexmap(0));
  ASSERT_NE(wrapped, nullptr);
  EXPECT_EQ(wrapped->GetMapName(), "wood.png");
  auto* mapDef = dynamic_cast<ORV_SurfaceDefinition*>(map);
  ASSERT_NE(mapDef, nullptr);
  // The texture's own parameter block is saved too, not just the bitmap it wraps.
  EXPECT_FLOAT_EQ(mapDef->GetSpecReflectance(sc).r, 0.3f);
}

}  // namespace
