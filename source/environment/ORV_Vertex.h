#pragma once
// ORV_Vertex: a mesh vertex of one surface, where light accumulates.
//
// Contract: m_Edges lists, once each, exactly the leaf edges that end at the
// vertex. m_Exitance is the light arriving before the vertex's reflectance
// m_Color is applied. The owning surface creates and deletes vertices; they
// never move.

#include "environment/ORV_EnvironmentSettings.h"
#include "foundation/ORV_Color3.h"
#include "foundation/ORV_MemoryPool.h"
#include "foundation/ORV_PackedColor.h"
#include "foundation/ORV_Table.h"
#include "foundation/ORV_Vector3.h"

class ORV_Edge;
class ORV_CBFile;
class ORV_RecordIndex;
class ORV_Element;
class ORV_Environment;
class ORV_Instance;
class ORV_Patch;
class ORV_Surface;
class ORV_System;

class ORV_Vertex {
  ORV_POOLED_CLASS(ORV_Vertex)

  // The position stays unset.
  explicit ORV_Vertex(ORV_Surface* surface) : m_Surface(surface) {}
  ORV_Vertex(const ORV_Vector3& p, ORV_Surface* surface) : m_Position(p), m_Surface(surface) {}
  ORV_Vertex(const ORV_Vertex&) = delete;
  ORV_Vertex& operator=(const ORV_Vertex&) = delete;

  ORV_Surface* GetSurface() const { return m_Surface; }
  ORV_Instance* GetInstance() const;
  ORV_Environment* GetEnvironment() const;
  ORV_System* GetSystem() const;

  // Appends e unless listed.
  void AddEdge(ORV_Edge* e);
  // e takes old's place; when e is listed already old is only removed (an
  // edge is never listed twice); when old is not listed e is added.
  void ReplaceEdge(ORV_Edge* old, ORV_Edge* e);
  // Removes e when listed.
  void RemoveEdge(ORV_Edge* e);
  // Removes e from the split family of every edge of the vertex.
  void RemoveElement(ORV_Element* e);

  // Number of distinct live elements around the vertex.
  int GetNumElements();
  // Every element listed on the vertex's edges, once each (list is cleared first).
  void GetElementList(ORV_Table<ORV_Element*>& list) const;
  // The patches of those elements, once each (list is cleared first).
  void GetPatchList(ORV_Table<ORV_Patch*>& list) const;

  // The vertex's output colour: exitance, plus the ambient term when the
  // system uses ambience; when adjust, normalised by the environment's maximum
  // intensity and gamma-corrected as the system's output settings ask; unless
  // raw, multiplied by the vertex reflectance.
  ORV_Color3 GetAdjustedExitance(bool adjust, bool raw) const;

  // Solution records. Load reads position, normal, exitance and (in newer
  // files) the colour; the stored edge list is passed over, since the
  // surface rebuilds it from the edges.
  void Save(ORV_CBFile& file, const ORV_RecordIndex& index) const;
  bool Load(ORV_CBFile& file);

  ORV_Vector3 m_Position;
  ORV_Vector3 m_Normal{1.0f, 0.0f, 0.0f};
  ORV_Color3 m_Exitance;
  ORV_PackedColor m_Color;
  ORV_Table<ORV_Edge*> m_Edges;
  ORV_Surface* m_Surface = nullptr;
  // Scratch number of the vertex in the working arrays of the shot being
  // distributed; -1 outside a shot. Never stored.
  int32_t m_ShotSlot = -1;
};

class ORV_Environment;

// What turns a vertex's exitance into its output colour: the output
// settings and the environment's ambient term and maximum intensity.
struct ORV_ExitanceOutput {
  ORV_EnvironmentSettings settings;
  ORV_Color3 ambient;
  float maxIntensity = 0.0f;
};
// The current ones of env (the settings' defaults and no ambient for null).
ORV_ExitanceOutput Orv_GetExitanceOutput(const ORV_Environment* env);
// GetAdjustedExitance of a vertex with this exitance and colour (its
// reflectance), under output.
ORV_Color3 Orv_AdjustExitance(const ORV_ExitanceOutput& output, const ORV_Color3& exitance,
                              const ORV_PackedColor& color, bool adjust, bool raw);
