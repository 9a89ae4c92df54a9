#pragma once
// The scene's renderable geometry in world space at one time, in an Embree
// ray-tracing scene: answers occlusion (shadow) and nearest-hit queries.
// Nodes that are hidden, have visibility below 0 or yield no mesh are left
// out.

#include <memory>
#include <vector>

#include "host/Box3.h"
#include "host/Interval.h"
#include "host/Point3.h"

class INode;

class ShadowScene {
 public:
  // Builds from every geometry node below root (root included) at t.
  static std::shared_ptr<ShadowScene> Build(INode* root, TimeValue t);
  ~ShadowScene();
  ShadowScene(const ShadowScene&) = delete;
  ShadowScene& operator=(const ShadowScene&) = delete;

  TimeValue Time() const { return m_Time; }
  const Box3& Bounds() const { return m_Bounds; }
  int NumTriangles() const { return m_NumTriangles; }
  // The nodes in geometry-id order.
  const std::vector<INode*>& Nodes() const { return m_Nodes; }
  // A small distance relative to the scene's size, for moving ray origins off
  // surfaces.
  float Epsilon() const;

  // True when something lies along org + s dir for tnear < s < tfar (dir need
  // not be unit length; s is in its units).
  bool Occluded(const Point3& org, const Point3& dir, float tnear, float tfar) const;
  // The nearest hit: its distance, node and face. False when nothing is hit.
  bool Intersect(const Point3& org, const Point3& dir, float tnear, float tfar, float& t, INode*& node,
                 int& face) const;

 private:
  ShadowScene() = default;
  struct Impl;
  std::unique_ptr<Impl> m_Impl;
  TimeValue m_Time = 0;
  Box3 m_Bounds;
  int m_NumTriangles = 0;
  std::vector<INode*> m_Nodes;
};
