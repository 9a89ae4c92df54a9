#pragma once
// ORV_Surface: the part of an instance's mesh with one material id and one
// smoothing group, with its surface definition and meshing criteria.
//
// Contract: owns every vertex and every edge (split or not) of its part of
// the mesh and deletes them in FreeMemory. Vertices list only the leaf edges
// that end at them, so GetEdge walks up from those leaves to find edges that
// have since been split. Creation helpers do not touch the environment's
// counters; their callers count what they create.

#include <cstdint>

#include "foundation/ORV_Color3.h"
#include "foundation/ORV_MemoryPool.h"
#include "foundation/ORV_NameTable.h"
#include "foundation/ORV_Table.h"
#include "foundation/ORV_Vector3.h"

class ORV_Edge;
class ORV_CBFile;
class ORV_LoadBudget;
class ORV_RecordIndex;
class ORV_Environment;
class ORV_Instance;
class ORV_System;
class ORV_Vertex;

// Bits of ORV_Surface::m_Flags.
inline constexpr uint32_t ORV_SURFACE_DIFFUSE = 1;
inline constexpr uint32_t ORV_SURFACE_SPECULARREFLECT = 4;
inline constexpr uint32_t ORV_SURFACE_SPECULARTRANSMIT = 8;
inline constexpr uint32_t ORV_SURFACE_MINSUBDIVISIONS = 64;
inline constexpr uint32_t ORV_SURFACE_MAXAREA = 128;
inline constexpr uint32_t ORV_SURFACE_MAXGRADIENT = 256;
inline constexpr uint32_t ORV_SURFACE_SYSTEMMESHING = 512;  // meshing settings come from the system
inline constexpr uint32_t ORV_SURFACE_MATERIAL1 = 1024;
inline constexpr uint32_t ORV_SURFACE_MATERIAL2 = 2048;
inline constexpr uint32_t ORV_SURFACE_DEFAULTFLAGS = 0x601;

class ORV_Surface {
  ORV_POOLED_CLASS(ORV_Surface)

  ORV_Surface(ORV_Instance* instance, uint32_t materialID, uint32_t smoothGroup)
      : m_MaterialID(materialID), m_SmoothGroup(smoothGroup), m_Instance(instance) {}
  ~ORV_Surface() { FreeMemory(); }
  ORV_Surface(const ORV_Surface&) = delete;
  ORV_Surface& operator=(const ORV_Surface&) = delete;

  ORV_Instance* GetInstance() const { return m_Instance; }
  ORV_Environment* GetEnvironment() const;
  ORV_System* GetSystem() const;

  // The first vertex at exactly p, or null.
  ORV_Vertex* GetVertex(const ORV_Vector3& p) const;
  // A new vertex at p, appended (no duplicate check); null without memory.
  ORV_Vertex* CreateVertex(const ORV_Vector3& p);

  // The edge joining a and b, split or not, or null (also when a or b is null).
  ORV_Edge* GetEdge(const ORV_Vertex* a, const ORV_Vertex* b) const;
  // GetEdge, or a new edge (a, b) listed on the surface and at both endpoints.
  // created tells which; null without memory or when a or b is null.
  ORV_Edge* CreateEdge(ORV_Vertex* a, ORV_Vertex* b, bool* created = nullptr);
  // Unlists e from its endpoints and the surface (does not delete it).
  void RemoveEdge(ORV_Edge* e);
  // Unlists old from its endpoints and puts e in its place on the surface.
  void ReplaceEdge(ORV_Edge* old, ORV_Edge* e);

  // Deletes every vertex and edge; m_BaseVertexCount and m_TotalArea become 0.
  void FreeMemory();

  // Meshing criteria: off without the system's DoMeshing; with
  // ORV_SURFACE_SYSTEMMESHING the system's settings, else the surface's own.
  bool UseMaxArea() const;
  bool UseMaxGradient() const;
  bool UseMinSubdivisions() const;
  float GetMaxArea() const;
  float GetMaxGradient() const;
  int32_t GetMinSubdivisions() const;
  float GetMinArea() const;

  // Solution records: the surface with its vertices and edges. Load replaces
  // the contents, lists every leaf edge at its endpoints and adds what it
  // creates to the environment's counters; false when the record breaks the
  // format (edges that do not form trees of halves included).
  void Save(ORV_CBFile& file, const ORV_RecordIndex& index) const;
  bool Load(ORV_CBFile& file, ORV_LoadBudget* budget = nullptr);

  uint32_t m_Flags = ORV_SURFACE_DEFAULTFLAGS;
  float m_IOR = 1.0f;
  uint32_t m_Param = 0;
  float m_Opacity = 1.0f;
  int32_t m_MinSubdivisions = 0;
  float m_MaxArea = 1e10f;
  float m_MaxGradient = 0.1f;
  float m_MinArea = 1000.0f;
  uint32_t m_MaterialID = 0;
  uint32_t m_SmoothGroup = 0;
  float m_Params[3] = {1.0f, 1.0f, 1.0f};
  ORV_Color3 m_Diffuse{1.0f, 1.0f, 1.0f};
  ORV_Color3 m_Colors[3] = {{0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f}};
  ORV_NameTable m_Exclusion;
  ORV_Instance* m_Instance = nullptr;
  ORV_Table<ORV_Vertex*> m_Vertices;
  ORV_Table<ORV_Edge*> m_Edges;
  int32_t m_BaseVertexCount = 0;
  // Kept and saved; during a calculation the solver's priority scheme keeps
  // a working sum of unsent power in the same 32 bits.
  union {
    uint32_t m_Reserved = 0;
    float m_UnsentSum;
  };
  float m_TotalArea = 1.0f;
};
