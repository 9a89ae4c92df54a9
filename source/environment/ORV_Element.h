#pragma once
// ORV_Element: a leaf triangle of a patch's refinement.
//
// Contract: the corners are vertices of the patch's surface and keep the
// patch's winding (CheckConsistancy). An element whose area is at most 1e-10
// is dead and uses no vertex. Two elements made by bisecting one element are
// each other's partners; every other element has none. The patch owns its
// elements. Elements made from others take over their light flags.

#include "foundation/ORV_Color3.h"
#include "foundation/ORV_MemoryPool.h"
#include "foundation/ORV_Vector3.h"

class ORV_Environment;
class ORV_CBFile;
class ORV_RecordIndex;
class ORV_Instance;
class ORV_Patch;
class ORV_Surface;
class ORV_System;
class ORV_Vertex;

// Area at or below which an element is dead and below which a patch area is
// raised to it. Compared in double precision, so that an area holding the
// float nearest 1e-10 (slightly above it) is the smallest live area.
inline constexpr double ORV_DEAD_AREA = 1e-10;

class ORV_Element {
  ORV_POOLED_CLASS(ORV_Element)

  explicit ORV_Element(ORV_Patch* patch) : m_Patch(patch) {}
  ORV_Element(const ORV_Element&) = delete;
  ORV_Element& operator=(const ORV_Element&) = delete;

  ORV_Patch* GetPatch() const { return m_Patch; }
  ORV_Surface* GetSurface() const;
  ORV_Instance* GetInstance() const;
  ORV_Environment* GetEnvironment() const;
  ORV_System* GetSystem() const;

  void SetCorners(ORV_Vertex* a, ORV_Vertex* b, ORV_Vertex* c) {
    m_Vertex[0] = a;
    m_Vertex[1] = b;
    m_Vertex[2] = c;
  }
  bool IsDead() const { return m_Area <= ORV_DEAD_AREA; }

  // p0 + (p1 - p0)(1 - v)u + (p2 - p0)v over the corner positions.
  ORV_Vector3 UVPoint(float u, float v) const;
  // A random point of the triangle drawn from Orv_Rand (two draws).
  ORV_Vector3 GetRandomSample() const;

  // False for a dead element. Not deep: v is a corner. Deep: v is an
  // endpoint of one of the three corner edges or of any edge below them (all
  // three edges must exist).
  bool UsesVertex(const ORV_Vertex* v, bool deep) const;
  // Two of the corners are a and b, in either order.
  bool UsesEdge(const ORV_Vertex* a, const ORV_Vertex* b) const;
  // Largest absolute difference of one exitance channel between two corners.
  float GetGradient() const;
  // The element's centre as barycentric coordinates in its patch.
  ORV_Vector3 GetPatchBC() const;
  // The surface reflects or transmits specularly.
  bool IsSpecular() const;
  // Swaps corners 1 and 2 when the element faces against its patch.
  void CheckConsistancy();
  // The first corner edge (0: corners 0-1, 1: 0-2, 2: 1-2) the partner also
  // has, its corners in a and b; -1 without partner or shared edge.
  int GetSharedEdge(ORV_Vertex*& a, ORV_Vertex*& b) const;
  // The corner opposite the shared edge, or null.
  ORV_Vertex* GetNonSharedVertex() const;

  // The three corner edges exist and carry exactly one split between them.
  bool NeedsBisect() const;
  // The three corner edges exist and carry more than one split, or exactly
  // one while the element is a bisection half.
  bool NeedsSubdivision() const;
  // Total splits on the three corner edges, or -1 when one is missing.
  int CountEdgeSubdivisions() const;

  // Solution records. Load takes the corners from the vertex table of the
  // patch's surface and the partner from the patch's element table (the
  // patch and its table must exist); false when an index is outside them.
  void Save(ORV_CBFile& file, const ORV_RecordIndex& index) const;
  bool Load(ORV_CBFile& file);

  ORV_Vertex* m_Vertex[3] = {nullptr, nullptr, nullptr};
  ORV_Patch* m_Patch = nullptr;
  ORV_Element* m_Partner = nullptr;
  float m_Area = 1.0f;
  // Whether a shot of this calculation has reached the element (its shooter
  // saw part of it), and whether a finished calculation found that none
  // did: a hidden element (the floor under a box standing on it, a ceiling
  // behind a lamp fixed to it) takes no part in its corners' light.
  bool m_Lit = false;
  bool m_Hidden = false;
  // How far the light the element received, over its area, exceeds the mean
  // of its corners' exitance: the corners hold the light at their points, so
  // a linear blend of them misses the curve of the light between them. The
  // renderer adds it back as a bump inside the element that is 0 on its
  // edges, so the element shows all the light it took.
  ORV_Color3 m_MeanExcess;
};
