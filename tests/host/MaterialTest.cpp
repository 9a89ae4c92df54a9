/*
 * Checks how materials and bitmap textures turn into colours, and how image files are found,
 * decoded and refused. The shading tests fill a SampleShadeContext with normal, view and lights,
 * call the material, and read the result from the context's out member. The texture tests either
 * set a one-texel image directly or write files into a temporary directory of their own. The
 * round-trip test also changes the global Interface's map directories and resets it before and
 * after.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "host/Bitmap.h"
#include "host/BitmapTex.h"
#include "host/Interface.h"
#include "host/LightDesc.h"
#include "host/MultiMtl.h"
#include "host/SampleShadeContext.h"
#include "host/StdMat.h"

namespace fs = std::filesystem;

namespace {

fs::path TempDir(const char* name) {
  // The process id keeps test runs going on at the same time out of each other's directories.
  fs::path d = fs::temp_directory_path() / ("orvhost_" + std::to_string(::getpid()) + "_" + name);
  fs::create_directories(d);
  return d;
}

HostImage OnePixel(float r, float g, float b, float a) {
  HostImage img;
  img.width = img.height = 1;
  img.rgba = {r, g, b, a};
  return img;
}

// A light from straight above the shading normal, colour c.
struct HeadLight : LightDesc {
  Color c{1, 1, 1};
  // V() runs from the eye towards the surface, so its reverse points back at the viewer. With view
  // (0,0,-1) and normal (0,0,1), dir is (0,0,1) and dot is 1. A surface facing away is clamped to
  // 0 and reports no light.
  bool Illuminate(ShadeContext& sc, const Point3& n, Color& col, Point3& dir, float& dot, float& coef) override {
    dir = Normalize(-sc.V());
    dot = coef = std::max(0.0f, n % dir);
    col = c;
    return dot > 0.0f;
  }
};

TEST(MaterialTest, DiffuseMapCompositesByAlpha) {
  StdMat mtl;
  // The material lives on the stack, so the test holds a reference of its own. A temporary hold by
  // other code then cannot bring the count down to zero.
  mtl.AddRef();
  mtl.SetDiffuse(Color(0.2f, 0.4f, 0.6f));
  auto* tex = new BitmapTex;
  mtl.SetSubTexmap(ID_DI, tex);
  SampleShadeContext sc;
  tex->SetImage(OnePixel(1, 0, 0, 0));
  EXPECT_EQ(mtl.DiffuseAt(sc), Color(0.2f, 0.4f, 0.6f));
  tex->SetImage(OnePixel(1, 0, 0, 1));
  EXPECT_EQ(mtl.DiffuseAt(sc), Color(1, 0, 0));
  mtl.EnableMap(ID_DI, false);
  EXPECT_EQ(mtl.DiffuseAt(sc), Color(0.2f, 0.4f, 0.6f));
  // Switching the map off did not drop the texture; the material is still its one holder.
  EXPECT_EQ(tex->RefCount(), 1);
}

TEST(MaterialTest, ShadeSumsLightsAndEmission) {
  StdMat mtl;
  mtl.AddRef();
  mtl.SetDiffuse(Color(0.5f, 0.5f, 0.5f));
  mtl.SetAmbient(Color(0, 0, 0));
  mtl.SetShinStr(0);
  SampleShadeContext sc;
  sc.normal = Point3(0, 0, 1);
  sc.view = Point3(0, 0, -1);
  HeadLight l1, l2;
  l2.c = Color(2, 0, 0);
  sc.AddLight(&l1);
  sc.AddLight(&l2);
  mtl.Shade(sc);
  // Ambient and shininess are zero, so only diffuse is left: red is 0.5 * 1 + 0.5 * 2 = 1.5, green
  // and blue are 0.5 * 1 from the first light.
  EXPECT_EQ(sc.out.c, Color(1.5f, 0.5f, 0.5f));
  mtl.SetSelfIllumColorOn(true);
  mtl.SetSelfIllumColor(Color(0, 0, 3));
  mtl.SetOpacity(0.5f);
  // Shades into the same context again. The result has to replace the earlier colour; adding to it
  // would give a red of 2.25.
  mtl.Shade(sc);
  // Emission raises blue to 0.5 + 3 = 3.5, then opacity 0.5 halves the whole sum: (1.5, 0.5, 3.5)
  // becomes (0.75, 0.25, 1.75).
  EXPECT_EQ(sc.out.c, Color(0.75f, 0.25f, 1.75f));
  EXPECT_EQ(sc.out.t, Color(0.5f, 0.5f, 0.5f));
  EXPECT_FLOAT_EQ(sc.out.ior, 1.5f);
}

TEST(MaterialTest, MultiMaterialTakesIdModuloCount) {
  MultiMtl multi(3);
  multi.AddRef();
  StdMat* subs[3];
  for (int i = 0; i < 3; ++i) {
    subs[i] = new StdMat;
    // Red carries the slot number, so a colour read back tells which slot answered: id 4 of 3
    // slots gives 4 % 3 = 1.
    subs[i]->SetDiffuse(Color(float(i), 0, 0));
    multi.SetSubMtl(i, subs[i]);
  }
  EXPECT_EQ(multi.SubFor(4), subs[1]);
  EXPECT_EQ(multi.GetDiffuse(4), Color(1, 0, 0));
  multi.SetSubMtl(2, nullptr);
  SampleShadeContext sc;
  sc.mtlNum = 5;
  // Preset to a colour that is not black, so the check proves that Shade writes the output for the
  // empty slot (5 % 3 = 2) and doesn't just return.
  sc.out.c = Color(9, 9, 9);
  multi.Shade(sc);  // empty slot: black
  EXPECT_EQ(sc.out.c, Color(0, 0, 0));
  // With no slots there is nothing to take the modulo by, so the lookup must return null before
  // dividing.
  EXPECT_EQ(MultiMtl(0).SubFor(3), nullptr);
}

TEST(MaterialTest, ReflectAndRefract) {
  SampleShadeContext sc;
  sc.normal = Point3(0, 0, 1);
  sc.view = Normalize(Point3(1, 0, -1));
  Point3 r = sc.ReflectVector();
  EXPECT_NEAR(r.x, std::sqrt(0.5f), 1e-6);
  EXPECT_NEAR(r.z, std::sqrt(0.5f), 1e-6);
  Point3 straight = sc.RefractVector(0.0f);
  EXPECT_NEAR((straight - sc.view).Length(), 0.0f, 1e-6);
  // From glass into air at 45 degrees: total internal reflection.
  Point3 tir = sc.RefractVector(1.0f / 1.5f);
  // The sine of the refracted angle would be 0.707 * 1.5 = 1.06, above 1, so no refracted ray
  // exists and the reflected one is returned.
  EXPECT_NEAR((tir - r).Length(), 0.0f, 1e-6);
}

TEST(MaterialTest, PngRoundTripThroughMapDirectories) {
  fs::path dir = TempDir("maps");
  Bitmap bm(2, 2);
  bm.SetPixel(0, 0, AColor(1, 0, 0, 1));  // top left
  bm.SetPixel(1, 0, AColor(0, 1, 0, 1));
  bm.SetPixel(0, 1, AColor(0, 0, 1, 1));  // bottom left
  bm.SetPixel(1, 1, AColor(1, 1, 1, 0));
  std::string err;
  ASSERT_TRUE(bm.SavePNG((dir / "tex.png").string(), err)) << err;

  Interface* ip = GetCOREInterface();
  ip->Reset();
  // The directory must be known before LoadMap, because the map name set below is a Windows path
  // that doesn't exist here. The image is found by its last part, tex.png.
  ip->AddMapDir(dir.string());
  BitmapTex tex;
  tex.AddRef();
  tex.SetMapName("C:\\old\\place\\tex.png");
  ASSERT_TRUE(tex.LoadMap(&err)) << err;
  // Texel centres: u = 0.25 left column, v = 0.75 top row.
  AColor tl = tex.Sample(0.25f, 0.75f), bl = tex.Sample(0.25f, 0.25f);
  EXPECT_NEAR(tl.r, 1.0f, 1e-6);
  EXPECT_NEAR(bl.b, 1.0f, 1e-6);
  EXPECT_NEAR(tex.Sample(1.25f, -0.25f).r, 1.0f, 1e-6);  // repeats: (0.25, 0.75)
  SampleShadeContext sc;
  sc.uvw[1] = Point3(0.75f, 0.25f, 0);
  // (0.75, 0.25) is the right column and bottom row: the white pixel with alpha 0. Multiplying
  // colour by alpha makes all four channels 0.
  EXPECT_EQ(tex.EvalColor(sc), AColor(0, 0, 0, 0));  // transparent texel, premultiplied
  ip->Reset();
  fs::remove_all(dir);
}

TEST(MaterialTest, BadImagesGiveErrors) {
  fs::path dir = TempDir("bad");
  struct Case {
    const char* name;
    // A std::string with explicit lengths, because the truncated headers contain zero bytes at
    // which a plain C string would end.
    std::string bytes;
  } cases[] = {
      {"trunc.png", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)},
      {"trunc.jpg", std::string("\xff\xd8\xff\xe0\0\x10JFIF", 10)},
      {"text.png", "hello world"},
  };
  for (const Case& c : cases) {
    // The temporary stream closes at the end of the statement, so the bytes are on disk before
    // LoadImageFile opens the file.
    std::ofstream(dir / c.name, std::ios::binary) << c.bytes;
    HostImage img;
    std::string err;
    EXPECT_FALSE(LoadImageFile((dir / c.name).string(), img, err)) << c.name;
    EXPECT_FALSE(err.empty()) << c.name;
    EXPECT_TRUE(img.Empty()) << c.name;
  }
  HostImage img;
  std::string err;
  EXPECT_FALSE(LoadImageFile((dir / "absent.png").string(), img, err));
  EXPECT_NE(err.find("cannot open"), std::string::npos);
  BitmapTex tex;
  tex.AddRef();
  tex.SetMapName((dir / "absent.png").string());
  SampleShadeContext sc;
  // A map that cannot be loaded evaluates to transparent black instead of failing.
  EXPECT_EQ(tex.EvalColor(sc), AColor(0, 0, 0, 0));
  fs::remove_all(dir);
}

}  // namespace
