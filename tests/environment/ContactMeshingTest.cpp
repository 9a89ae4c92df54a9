// Meshing along contact lines: elements that another object's face touches
// or cuts along a line through their inside are subdivided.

#include <gtest/gtest.h>

#include <cmath>

#include "tests/support/EnvironmentFixture.h"

using namespace orv_test;

namespace {

// A quad standing on the corners a and b (in the floor plane z = 0) from z0
// up to z0 + 1, facing -y.
MeshDesc Standing(const char* name, ORV_Vector3 a, ORV_Vector3 b, float z0) {
  MeshDesc m;
  m.name = name;
  m.positions = {a + ORV_Vector3(0, 0, z0), b + ORV_Vector3(0, 0, z0), b + ORV_Vector3(0, 0, z0 + 1),
                 a + ORV_Vector3(0, 0, z0 + 1)};
  m.faces = {{{0, 1, 2}}, {{0, 2, 3}}};
  return m;
}

// Whether the segment from a to b in the floor plane crosses the element's
// inside, tested at many points along it.
bool OnLine(const ORV_Element* e, const ORV_Vector3& a, const ORV_Vector3& b) {
  for (int i = 1; i < 100; ++i) {
    const ORV_Vector3 p = a + (b - a) * (static_cast<float>(i) / 100.0f);
    float s[3];
    for (int k = 0; k < 3; ++k) {
      const ORV_Vector3 u = e->m_Vertex[k]->m_Position, v = e->m_Vertex[(k + 1) % 3]->m_Position;
      s[k] = (v.x - u.x) * (p.y - u.y) - (v.y - u.y) * (p.x - u.x);
    }
    if ((s[0] > 1e-4f && s[1] > 1e-4f && s[2] > 1e-4f) || (s[0] < -1e-4f && s[1] < -1e-4f && s[2] < -1e-4f))
      return true;
  }
  return false;
}

}  // namespace

TEST(ContactMeshingTest, ElementsAlongAFaceStandingOnTheFloorAreSubdivided) {
  ORV_Environment env(nullptr);
  ORV_Instance* floor = AddInstance(env, GridMesh(2, 2, 2.0f));  // [0, 4]^2, 8 patches
  const ORV_Vector3 a(0.7f, 1.3f, 0.0f), b(3.1f, 1.3f, 0.0f);
  AddInstance(env, Standing("Block", a, b, 0.0f));
  ASSERT_TRUE(env.RefineContacts(2));
  env.FixMeshing();
  EXPECT_TRUE(CheckInvariants(env, true).empty());
  int crossed = 0, elements = 0;
  for (const ORV_Patch* p : floor->m_Patches)
    for (const ORV_Element* e : p->m_Elements) {
      ++elements;
      if (!OnLine(e, a, b)) continue;
      ++crossed;
      // Two levels: at most a sixteenth of the patch (bisection halves of
      // the conforming pass lie off the line).
      EXPECT_LE(e->m_Area, p->m_Area / 16.0f * 1.0001f);
    }
  EXPECT_GT(crossed, 8);
  EXPECT_GT(elements, 8 + crossed);
  // The block's own faces meet the floor only along their bottom edge.
  EXPECT_EQ(env.m_Instances[1]->m_Patches[0]->m_Elements.Count(), 1);
}

TEST(ContactMeshingTest, NoContactLeavesTheMeshAlone) {
  struct Case {
    const char* what;
    ORV_Vector3 a, b;
    float z0;
  };
  const Case cases[] = {
      {"above the floor", {0.7f, 1.3f, 0.0f}, {3.1f, 1.3f, 0.0f}, 0.01f},
      {"a wall along the floor's border", {0.0f, 0.0f, 0.0f}, {4.0f, 0.0f, 0.0f}, 0.0f},
      {"beside the floor", {4.5f, 1.0f, 0.0f}, {5.5f, 1.0f, 0.0f}, -0.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ORV_Environment env(nullptr);
    AddInstance(env, GridMesh(2, 2, 2.0f));
    AddInstance(env, Standing("Other", c.a, c.b, c.z0));
    const int elements = env.NumElements();
    EXPECT_FALSE(env.RefineContacts(2));
    EXPECT_EQ(env.NumElements(), elements);
  }
  // A face lying on the floor touches it everywhere and along no line.
  ORV_Environment env(nullptr);
  AddInstance(env, GridMesh(2, 2, 2.0f));
  MeshDesc lid = GridMesh(1, 1, 1.0f);
  lid.name = "Lid";
  for (ORV_Vector3& p : lid.positions) p += ORV_Vector3(1.2f, 1.2f, 0.0f);
  AddInstance(env, lid);
  EXPECT_FALSE(env.RefineContacts(2));
}

TEST(ContactMeshingTest, AFaceCuttingThroughTheFloorCountsAsContact) {
  ORV_Environment env(nullptr);
  AddInstance(env, GridMesh(1, 1, 4.0f));
  AddInstance(env, Standing("Through", ORV_Vector3(1.0f, 2.5f, 0.0f), ORV_Vector3(3.0f, 2.5f, 0.0f), -0.5f));
  const int elements = env.NumElements();
  EXPECT_TRUE(env.RefineContacts(1));
  EXPECT_GT(env.NumElements(), elements);
}
