#pragma once
// Host objects and scene builders for tests of scene acquisition and ray
// queries: triangle nodes, a geometry class with settable answers, a light of
// any class and a random triangle soup.

#include <vector>

#include "host/GeomObject.h"
#include "host/INode.h"
#include "host/Interface.h"
#include "host/LightObject.h"
#include "host/Mesh.h"
#include "host/TriObject.h"
#include "platform/Orv_Rand.h"

// A geometry object whose class, renderability, particle state and ability
// to convert are set by the test. Converting makes a new triangle object with
// a copy of m_Mesh, so its render mesh is a copy the caller must delete.
class ORV_TestGeometry : public GeomObject {
 public:
  Class_ID ClassID() override { return m_Class; }
  int IsRenderable() override { return m_Renderable ? 1 : 0; }
  int IsParticleSystem() override { return m_Particles ? 1 : 0; }
  int CanConvertToType(Class_ID cid) override { return m_Converts && cid == triObjectClassID ? 1 : 0; }
  Object* ConvertToType(TimeValue, Class_ID cid) override {
    if (!CanConvertToType(cid)) return nullptr;
    TriObject* tri = CreateNewTriObject();
    tri->mesh = m_Mesh;
    return tri;
  }

  Class_ID m_Class{0x1234, 0x5678};
  bool m_Renderable = true;
  bool m_Particles = false;
  bool m_Converts = true;
  Mesh m_Mesh;
};

// A light of any class; on by default.
class ORV_TestLight : public LightObject {
 public:
  explicit ORV_TestLight(Class_ID cid) : m_Class(cid) {}
  Class_ID ClassID() override { return m_Class; }
  void EvalLightState(TimeValue, Interval&, LightState*) override {}
  ObjLightDesc* CreateLightDesc(INode*) override { return nullptr; }
  Class_ID m_Class;
};

// Appends triangle abc (smoothing group 1) to mesh.
void Orv_TestAddTriangle(Mesh& mesh, const Point3& a, const Point3& b, const Point3& c);

// A node under the root holding a triangle object with the triangles given
// (three points each).
INode* Orv_TestTriangleNode(const char* name, const std::vector<Point3>& corners);

// A uniform number in [lo, hi] from the engine's generator.
float Orv_TestRandom(float lo, float hi);

Point3 Orv_TestRandomPoint(float lo, float hi);

// count small random triangles (edges up to size) inside [lo, hi]^3.
std::vector<Point3> Orv_TestTriangleSoup(int count, float lo, float hi, float size);
