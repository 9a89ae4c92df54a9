#pragma once
// ORV_Patch: one triangle of a host mesh as parsed, refined into elements.
//
// Contract: m_Elements holds the patch's leaf elements, each pointing back to
// the patch; the patch owns and deletes them. m_Area is never below 1e-10.
// Entry i of the instance's patch table is the patch of mesh face i.

#include <cstdint>

#include "foundation/ORV_Color3.h"
#include "foundation/ORV_MemoryPool.h"
#include "foundation/ORV_PackedColor.h"
#include "foundation/ORV_Ray.h"
#include "foundation/ORV_Table.h"
#include "foundation/ORV_Vector3.h"

class ORV_Element;
class ORV_CBFile;
class ORV_LoadBudget;
class ORV_RecordIndex;
class ORV_Environment;
class ORV_Instance;
class ORV_Surface;
class ORV_System;
class ORV_TraceContext;
class ORV_Vertex;

// Bit of ORV_Patch::m_State: the unshot energy is the patch's own emission,
// not yet shot.
inline constexpr uint8_t ORV_PATCH_DIRECTSOURCE = 1;

// Bit of a trace context's flag asking RayIntersect for the hit's normal.
inline constexpr uint8_t ORV_TRACE_WANTNORMAL = 1;

class ORV_Patch {
  ORV_POOLED_CLASS(ORV_Patch)

  explicit ORV_Patch(ORV_Surface* surface) : m_Surface(surface) {}
  ~ORV_Patch() { FreeElements(); }
  ORV_Patch(const ORV_Patch&) = delete;
  ORV_Patch& operator=(const ORV_Patch&) = delete;

  ORV_Surface* GetSurface() const { return m_Surface; }
  ORV_Instance* GetInstance() const;
  ORV_Environment* GetEnvironment() const;
  ORV_System* GetSystem() const;

  // Stores the corners; when all three are set computes the area (at least
  // 1e-10) and creates the first element with the same corners and area.
  // The caller counts the element.
  void Setup(ORV_Vertex* a, ORV_Vertex* b, ORV_Vertex* c);

  // The surface's exclusion list lets its emission reach the object name.
  bool CheckExclusion(const char* name) const;

  // Meets the plane through corner 0 whose normal is the centre blend of the
  // corner normals: false for a back face, a parallel ray or t < 0.
  bool PlaneIntersect(const ORV_Ray& ray, float& t) const;
  // PlaneIntersect into the context's distance, then the hit point and its
  // barycentric coordinates in the patch; true when they lie inside. On a hit
  // with ORV_TRACE_WANTNORMAL set in the context's flag, the context's normal
  // becomes the barycentric blend of the corner normals (not normalised).
  bool RayIntersect(const ORV_Ray& ray, ORV_TraceContext& context) const;

  // p0 + (p1 - p0)(1 - v)u + (p2 - p0)v over the corner positions.
  ORV_Vector3 UVPoint(float u, float v) const;
  // A random point of the triangle drawn from Orv_Rand (two draws).
  ORV_Vector3 GetRandomSample() const;

  // The element containing p (the only one when there is one), or null.
  ORV_Element* GetPatchElement(const ORV_Vector3& p) const;
  // Its index in m_Elements, or -1.
  int GetElementIndex(const ORV_Vector3& p) const;

  // Appends e unless listed and makes this patch its owner.
  void AddElement(ORV_Element* e);
  // e takes old's place (or is appended) and this patch becomes its owner.
  void ReplaceElement(ORV_Element* old, ORV_Element* e);
  // Removes e from the table without deleting it.
  void RemoveElement(ORV_Element* e);
  // Deletes every element and clears the table.
  void FreeElements();

  // The adjusted exitance (normalised and gamma-corrected, no reflectance)
  // interpolated at barycentric coordinates bc of the patch, over the leaf
  // element containing the point (a point on the patch border within
  // rounding counts as inside); black outside every element.
  ORV_Color3 GetSmoothRadiance(const ORV_Vector3& bc) const;

 private:
  // The element p lies on the border of within rounding, or null.
  const ORV_Element* GetBorderElement(const ORV_Vector3& p) const;

 public:
  // Solution records: the patch with its elements (index, the patch's
  // position in its instance, is not written). Load takes the surface and
  // corners from the instance's tables and replaces the elements, counting
  // them in the instance and environment; false when the record breaks the
  // format.
  void Save(ORV_CBFile& file, int32_t index, const ORV_RecordIndex& records) const;
  bool Load(ORV_CBFile& file, ORV_Instance* instance, ORV_LoadBudget* budget = nullptr);

  ORV_Vertex* m_Vertex[3] = {nullptr, nullptr, nullptr};
  ORV_Surface* m_Surface = nullptr;
  ORV_Table<ORV_Element*> m_Elements;
  ORV_Color3 m_Unshot;
  ORV_PackedColor m_Reflectance;
  float m_Area = 1.0f;
  uint8_t m_State = 0;
};
