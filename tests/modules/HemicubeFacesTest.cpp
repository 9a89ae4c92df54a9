// Which faces a triangle may show on: the faces left out must really draw
// nothing, and the choice must leave out what lies plainly elsewhere.

#include <gtest/gtest.h>

#include <cstdint>
#include <random>

#include "modules/ORV_HemicubeDistribution.h"
#include "modules/ORV_IndexBuffer.h"
#include "modules/Orv_HemicubeFaces.h"

namespace {

// Whether any pixel of the face's rows shows element 0.
bool FaceShowsAnything(const ORV_HemicubeDistribution& w, int face) {
  const ORV_IndexBuffer& buffer = w.GetItemBuffer();
  const size_t pixels = static_cast<size_t>(w.GetFaceRows(face)) * static_cast<size_t>(buffer.GetWidth());
  for (size_t i = 0; i < pixels; ++i)
    if (buffer.GetElements()[i] == 0) return true;
  return false;
}

ORV_Vector3 InFrame(const ORV_HemicubeDistribution& w, const ORV_Vector3& p) {
  const ORV_Vector3 d = p - w.GetCentre();
  return {w.GetU() % d, w.GetV() % d, w.GetN() % d};
}

}  // namespace

TEST(HemicubeFaces, FacesLeftOutDrawNothingForRandomTriangles) {
  ORV_HemicubeDistribution w;
  w.SetResolution(50);
  ASSERT_TRUE(w.Init(nullptr));
  ASSERT_TRUE(w.ResizeFactors(1));
  ASSERT_TRUE(w.SetupFrame(ORV_Vector3(0.3f, -0.2f, 0.1f), ORV_Vector3(0.2f, 0.1f, 1.0f)));
  std::mt19937 random(7);
  std::uniform_real_distribution<float> coordinate(-1.5f, 1.5f);
  int leftOut = 0, drawn = 0;
  for (int t = 0; t < 600; ++t) {
    // Small and large triangles, many across the faces' edges.
    const float scale = t % 2 ? 0.2f : 1.0f;
    const ORV_Vector3 base(coordinate(random), coordinate(random), coordinate(random));
    ORV_Vector3 world[3], local[3];
    for (int k = 0; k < 3; ++k) {
      world[k] = base + ORV_Vector3(coordinate(random), coordinate(random), coordinate(random)) * scale;
      local[k] = InFrame(w, world[k]);
    }
    const uint32_t faces = Orv_HemicubeFaces(local);
    for (int face = 0; face < 5; ++face) {
      w.SetupFace(face);
      w.ClearFace();
      w.DrawTriangle(world[0], world[1], world[2], 0);
      const bool shows = FaceShowsAnything(w, face);
      drawn += shows;
      if (faces & (1u << face)) continue;
      ++leftOut;
      SCOPED_TRACE(testing::Message() << "triangle " << t << " face " << face);
      EXPECT_FALSE(shows);
    }
  }
  // The random set exercises both outcomes.
  EXPECT_GT(leftOut, 1000);
  EXPECT_GT(drawn, 200);
}

TEST(HemicubeFaces, PlainCasesGetTheirFacesOnly) {
  struct Case {
    const char* what;
    ORV_Vector3 centre;
    float radius;
    uint32_t faces;
  };
  // Frame coordinates: along u, v, n from the eye. The sides look along
  // +v (1), -v (2), -u (3) and +u (4).
  const Case cases[] = {
      {"straight up", {0.0f, 0.0f, 2.0f}, 0.05f, 1u},
      {"low toward +v", {0.0f, 2.0f, 0.5f}, 0.05f, 2u},
      {"low toward -v", {0.0f, -2.0f, 0.5f}, 0.05f, 4u},
      {"low toward -u", {-2.0f, 0.0f, 0.5f}, 0.05f, 8u},
      {"low toward +u", {2.0f, 0.0f, 0.5f}, 0.05f, 16u},
      {"below the tangent plane", {0.5f, 0.5f, -1.0f}, 0.05f, 0u},
      {"nearer than the near plane", {0.0f, 0.0f, 0.001f}, 1e-4f, 0u},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const float r = c.radius;
    const ORV_Vector3 corner[3] = {c.centre + ORV_Vector3(r, 0.0f, 0.0f), c.centre + ORV_Vector3(0.0f, r, 0.0f),
                                   c.centre + ORV_Vector3(-r, -r, 0.0f)};
    EXPECT_EQ(Orv_HemicubeFaces(corner), c.faces);
  }
}

TEST(HemicubeFaces, ATriangleOnAFaceEdgeKeepsBothFaces) {
  // Straddling the edge between the top and the +v side, high up.
  const ORV_Vector3 corner[3] = {{-0.1f, 0.9f, 1.0f}, {0.1f, 0.9f, 1.0f}, {0.0f, 1.1f, 1.0f}};
  EXPECT_EQ(Orv_HemicubeFaces(corner), 1u | 2u);
}
