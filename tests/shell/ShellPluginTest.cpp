// The shell as the host sees it: its classes registered under their
// identities, instances made by identity, its material converter installed.

#include <filesystem>
#include <set>

#include "MAXSystem/ORV_SurfaceDefinition.h"
#include "host/MaterialConversion.h"
#include "host/Mtl.h"
#include "host/Texmap.h"
#include "tests/shell/ShellTestSupport.h"

namespace fs = std::filesystem;

namespace {

TEST(ShellPluginTest, RegistersTheLibraryClassesAndItsOwn) {
  std::string error;
  // These tests do not use the ShellTest fixture, so each loads the shell itself and can run alone
  // or in any order.
  ASSERT_TRUE(LoadShell(error)) << error;
  // The directory is compared by resolved path, so a link or a relative part in the build's path
  // would otherwise make no class match.
  const std::string key = fs::canonical(ShellPath()).string();
  std::set<std::string> names;
  ClassDirectory& dir = ClassDirectory::Instance();
  // Classes from the host or other plug-ins are passed over. Comparing whole sets then catches a
  // class too many as well as one missing.
  for (int i = 0; i < dir.Count(); ++i)
    if (dir.Get(i)->plugin == key) names.insert(dir.Get(i)->desc->ClassName());
  EXPECT_EQ(names, (std::set<std::string>{"Global Illum", "Orvane Vertex Color", "Orvane Renderer",
                                          "Radiosity Material", "Radiosity Texture"}));

  ClassDesc* mtl = FindShellClass(MATERIAL_CLASS_ID, ORV_RADIOSITYMTL_CLASSID_B);
  ClassDesc* tex = FindShellClass(TEXMAP_CLASS_ID, ORV_RADIOSITYTEX_CLASSID_B);
  ASSERT_TRUE(mtl && tex);
  EXPECT_STREQ(mtl->ClassName(), "Radiosity Material");
  EXPECT_STREQ(tex->ClassName(), "Radiosity Texture");
  EXPECT_EQ(mtl->IsPublic(), 1);
  // FindShellClass matches on half of the Class_ID and returns the first hit; looking up the full
  // identity must lead to the same descriptor.
  EXPECT_EQ(ClassDirectory::Instance().Find(MATERIAL_CLASS_ID, mtl->ClassID()), mtl);
}

TEST(ShellPluginTest, InstancesAreHostObjectsThatAnswerTheEngine) {
  std::string error;
  ASSERT_TRUE(LoadShell(error)) << error;
  Mtl* mtl = MakeShellInstance<Mtl>(MATERIAL_CLASS_ID, ORV_RADIOSITYMTL_CLASSID_B);
  Texmap* tex = MakeShellInstance<Texmap>(TEXMAP_CLASS_ID, ORV_RADIOSITYTEX_CLASSID_B);
  ASSERT_TRUE(mtl && tex);
  EXPECT_EQ(mtl->ClassID().PartB(), ORV_RADIOSITYMTL_CLASSID_B);
  EXPECT_EQ(tex->ClassID().PartB(), ORV_RADIOSITYTEX_CLASSID_B);
  // The object is made inside the plug-in but cast here, which works only if both sides share the
  // type information of ORV_SurfaceDefinition. The engine's access to the shell depends on the
  // same cast.
  EXPECT_NE(dynamic_cast<ORV_SurfaceDefinition*>(mtl), nullptr);
  EXPECT_NE(dynamic_cast<ORV_SurfaceDefinition*>(tex), nullptr);
  EXPECT_NE(ParamsOf(mtl), nullptr);
  EXPECT_NE(ParamsOf(tex), nullptr);
  mtl->Release();
  tex->Release();
}

TEST(ShellPluginTest, InstallsItsMaterialConverter) {
  std::string error;
  ASSERT_TRUE(LoadShell(error)) << error;
  // Loading alone must install the converter; no class is looked up or instance made first.
  EXPECT_NE(GetMaterialConverter(), nullptr);
}

}  // namespace
