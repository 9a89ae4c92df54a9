#pragma once
// ORV_EnvironmentParser: turns the object references of a frame into the
// system's environment (one instance per object, one surface per material id
// and smoothing group, one patch and one element per host face, vertices and
// edges shared within each surface), sampling reflectances from the host
// materials; or refreshes the material data of an existing environment for
// a new frame without touching its geometry.
//
// Contract: a small value made on the stack. Both entry points hold the
// system's environment lock from start to return. Each surface receives only
// the mesh vertices its faces use, in host vertex order, and an edge table
// sized to its edges. The references are the host interface's table of the
// current frame unless the parser was given a table of its own; they stay
// the caller's.

#include <cstdint>

#include "foundation/ORV_Table.h"
#include "host/Interval.h"

class ORV_Instance;
class ORV_ObjShadeContext;
class ORV_ObjectRef;
class ORV_Surface;
class ORV_System;

// Criteria flags of a surface: specular (flag 4 or 8), maximum area, maximum
// gradient, minimum subdivisions.
uint8_t Orv_SurfaceCriteria(const ORV_Surface* surface);

// Long loops poll the progress dialog's cancel flag at every step i; every
// ORV_CANCELPOLLSTEP-th step (i = 0, 100, ...) the dialog also refreshes its
// statistics and dispatches pending messages, where the user's cancel
// arrives. True when the user cancelled.
inline constexpr int ORV_CANCELPOLLSTEP = 100;
bool Orv_PollCancel(ORV_System* system, int i);

class ORV_EnvironmentParser {
 public:
  explicit ORV_EnvironmentParser(ORV_System* system) : m_System(system) {}
  // A parser of the given references instead of the host interface's.
  ORV_EnvironmentParser(ORV_System* system, const ORV_Table<ORV_ObjectRef*>* refs) : m_System(system), m_Refs(refs) {}

  // Rebuilds the environment from the references at t. False, with the
  // environment left empty, when an object cannot be built or the user
  // cancels.
  bool ParseEnvironment(TimeValue t);
  // Reloads surface material data and resamples patch and vertex
  // reflectances at t for instances whose object is in the frame. A cancel
  // stops it, leaving later patches as they were. Always true.
  bool UpdateEnvironment(TimeValue t);

  int32_t m_Time = 0;
  ORV_System* m_System = nullptr;

 private:
  const ORV_Table<ORV_ObjectRef*>* References() const;
  ORV_ObjectRef* FindReference(const char* name) const;
  bool BuildInstance(ORV_Instance* instance, ORV_ObjectRef* ref);
  // Samples the reflectance of patch f at its centre and of its corner
  // vertices at the corners; with bump, corner normals may be replaced.
  void SampleFace(ORV_Instance* instance, ORV_ObjShadeContext& sc, int f, bool bump);

  const ORV_Table<ORV_ObjectRef*>* m_Refs = nullptr;
};
