#pragma once
// ORV_Environment: the meshed scene model every engine module works on.
//
// Contract: owns its instances (which own surfaces and patches, which own
// vertices, edges and elements) and deletes them in DeleteEnvironment. The
// six running counters are kept exactly by whoever creates or deletes
// entities (parser, meshing, loading). Has no lock of its own: structural
// changes run under the system's environment lock.

#include <cstdint>

#include "foundation/ORV_BoundBox.h"
#include "foundation/ORV_Color3.h"
#include "foundation/ORV_Interval.h"
#include "foundation/ORV_Table.h"

class ORV_Element;
class ORV_CBFile;
class ORV_Instance;
class ORV_System;

// ORV_Environment::m_ValidState values.
inline constexpr uint8_t ORV_ENV_VALID = 0;    // matches the scene
inline constexpr uint8_t ORV_ENV_UPDATE = 2;   // some objects changed
inline constexpr uint8_t ORV_ENV_REBUILD = 4;  // must be rebuilt

// Criteria flags of the environment and of instances.
inline constexpr uint8_t ORV_CRITERIA_SPECULAR = 1;
inline constexpr uint8_t ORV_CRITERIA_MAXAREA = 2;
inline constexpr uint8_t ORV_CRITERIA_MAXGRADIENT = 4;
inline constexpr uint8_t ORV_CRITERIA_MINSUBDIVISIONS = 8;

// The host time range of an empty environment.
inline constexpr int32_t ORV_ENV_INTERVALSTART = -999999;
inline constexpr int32_t ORV_ENV_INTERVALEND = 999999;

class ORV_Environment {
 public:
  // An empty environment of the given system (null: the settings' defaults
  // apply wherever the environment reads system settings).
  explicit ORV_Environment(ORV_System* system);
  ~ORV_Environment();
  ORV_Environment(const ORV_Environment&) = delete;
  ORV_Environment& operator=(const ORV_Environment&) = delete;

  ORV_System* GetSystem() const { return m_System; }
  ORV_Environment* GetEnvironment() { return this; }

  // The first instance whose name equals name exactly (case-sensitive), or null.
  ORV_Instance* GetInstanceByName(const char* name) const;

  // Frees every instance and empties the environment: bound, interval,
  // maximum intensity, flags, counters, time (-1) and valid state (rebuild).
  // The statistics of GetEnvironmentStats and the ambient term are kept.
  void DeleteEnvironment();

  int32_t NumInstances() const { return m_NumInstances; }
  int32_t NumSurfaces() const { return m_NumSurfaces; }
  int32_t NumPatches() const { return m_NumPatches; }
  int32_t NumElements() const { return m_NumElements; }
  int32_t NumVertices() const { return m_NumVertices; }
  int32_t NumEdges() const { return m_NumEdges; }

  // Adaptive meshing. SubdivideElement replaces a leaf element (merged with
  // its bisection partner first) by four; face is the index of its patch in
  // its instance's patch table.
  void SubdivideElement(int face, ORV_Element* e);
  // Splits an element with exactly one split edge into two partner halves.
  void BisectElement(ORV_Element* e);
  // Merges a bisection half with its partner and returns the merged element;
  // e itself when it has no mutual partner; null when the geometry does not
  // match (nothing changes then).
  ORV_Element* RestoreBisected(ORV_Element* e);
  // Makes every surface mesh conform: balancing, then anchoring.
  void FixMeshing();
  // Subdivides, up to levels times, every element that a face of another
  // object touches or cuts along a line through its inside (the footprint
  // of a block on the floor); true when any was. FixMeshing must follow.
  bool RefineContacts(int levels);

  // Exitance statistics and resets.
  void FindMaxIntensity();
  void ResetVertexExitance();
  // At the end of a calculation: an element no shot has reached is hidden
  // (the floor under a box standing on it). Each vertex's light, averaged
  // with such elements counting as dark, becomes the mean over its other
  // elements, and later shots leave hidden elements out.
  void LeaveOutHiddenElements();
  void GetEnvironmentStats();
  // Sets every vertex's exitance to its reflectance; stops on a cancel.
  void DiffuseShade();

  // Solution records. Save writes the environment record with every
  // instance (false when a write failed). Load replaces the contents by the
  // record read; a record that breaks the format (an index outside its
  // table, a count the file cannot hold, a file that ends inside a record)
  // gives false with the environment emptied.
  bool Save(ORV_CBFile& file) const;
  bool Load(ORV_CBFile& file);

  // The ambient term after a shot: the light not yet sent (unsentPower, the
  // sum of unshot exitance times area), spread evenly over the environment
  // with the interreflection it will still meet. Light leaves an open scene:
  // of the power shot so far (shotPower, this shot's included) only
  // capturedPower reached a surface, so with the captured fraction c and the
  // mean reflectance rho the unsent light adds c / (1 - rho c) times itself
  // (a closed scene, c = 1, gets the interreflection factor 1 / (1 - rho)).
  void UpdateAmbient(const ORV_Color3& unsentPower, float shotPower, float capturedPower);
  // Power shot in this calculation and the part of it that reached a
  // surface; cleared with the ambient term when a calculation is prepared.
  void ResetAmbient();

  ORV_System* m_System = nullptr;
  ORV_Table<ORV_Instance*> m_Instances;
  ORV_BoundBox m_Bound;
  ORV_Interval m_Interval{ORV_ENV_INTERVALSTART, ORV_ENV_INTERVALEND};
  int32_t m_Time = -1;
  float m_MaxIntensity = 0.0f;
  float m_TotalUnshot = 0.0f;
  float m_TotalArea = 0.0f;
  ORV_Color3 m_Interreflection;
  ORV_Color3 m_Ambient;
  float m_ShotPower = 0.0f;
  float m_CapturedPower = 0.0f;
  // The emitters as the calculation began: their power (summed channels
  // times area, the measure of m_TotalUnshot) and their area.
  float m_EmittedPower = 0.0f;
  float m_EmitterArea = 0.0f;
  int32_t m_NumInstances = 0;
  int32_t m_NumSurfaces = 0;
  int32_t m_NumPatches = 0;
  int32_t m_NumElements = 0;
  int32_t m_NumEdges = 0;
  int32_t m_NumVertices = 0;
  uint8_t m_ValidState = ORV_ENV_REBUILD;
  uint8_t m_Flags = 0;
};
