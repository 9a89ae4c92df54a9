#pragma once
// The host scene as the path tracer sees it: the world-space triangles of
// every render mesh at one time (ForEachRenderMesh), each with the surface of
// its face's material (PathSurface), in an Embree scene for nearest-hit and
// occlusion queries, and the emitting triangles for light sampling.
//
// Surfaces are one-sided, as in the radiosity solution: a triangle's front is
// the side its corners run counter-clockwise around, and a ray passes through
// a triangle it meets from behind. Emitters are picked with probability
// proportional to their emitted power (area times the sum of the emission's
// channels).

#include <memory>
#include <vector>

#include "host/Box3.h"
#include "host/Interval.h"
#include "host/Point3.h"
#include "tools/pathtracer/PathSurface.h"

class INode;
class Matrix3;
class Mesh;

struct PathTriangle {
  Point3 v0, e1, e2;  // first corner and the edges to the other two
  Point3 normal;      // unit, towards the front
  float area = 0.0f;
  int surface = 0;  // index into the scene's surfaces
  INode* node = nullptr;
  int face = 0;  // face of the node's render mesh

  Point3 PointAt(float u, float v) const { return v0 + e1 * u + e2 * v; }
};

class PathScene {
 public:
  static std::unique_ptr<PathScene> Build(INode* root, TimeValue t);
  ~PathScene();
  PathScene(const PathScene&) = delete;
  PathScene& operator=(const PathScene&) = delete;

  int NumTriangles() const { return int(m_Triangles.size()); }
  const PathTriangle& Triangle(int i) const { return m_Triangles[size_t(i)]; }
  const PathSurface& SurfaceOf(int triangle) const { return m_Surfaces[size_t(m_Triangles[size_t(triangle)].surface)]; }
  // A small distance relative to the scene's size, for moving ray ends off
  // surfaces.
  float Epsilon() const;

  // The nearest front face along org + s dir for tnear < s < tfar (dir unit).
  bool Intersect(const Point3& org, const Point3& dir, float tnear, float tfar, float& t, int& triangle) const;
  // True when a front face lies along org + s dir for tnear < s < tfar.
  bool Occluded(const Point3& org, const Point3& dir, float tnear, float tfar) const;

  bool HasEmitters() const { return !m_Emitters.empty(); }
  // The emitter that u in [0, 1) picks, and the probability of that pick.
  int PickEmitter(float u, float& probability) const;
  // The probability that PickEmitter picks triangle (0 for non-emitters).
  float PickProbability(int triangle) const { return m_PickProbability[size_t(triangle)]; }

 private:
  PathScene() = default;
  void AddMesh(INode* node, const Mesh& mesh, const Matrix3& tm, TimeValue t);
  void PrepareEmitters();
  void BuildAccelerator();

  struct Impl;
  std::unique_ptr<Impl> m_Impl;
  std::vector<PathTriangle> m_Triangles;
  std::vector<PathSurface> m_Surfaces;
  Box3 m_Bounds;
  std::vector<int> m_Emitters;           // triangle indices
  std::vector<float> m_EmitterCdf;       // running sums, last 1
  std::vector<float> m_PickProbability;  // per triangle
};
