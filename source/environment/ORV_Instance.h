#pragma once
// ORV_Instance: the environment's model of one scene object.
//
// Contract: owns its surfaces (one per material id and smoothing group) and
// its patches (entry i is the patch of mesh face i) and deletes them in
// FreeMemory, patches first. m_NumElements counts the instance's leaf
// elements and is kept by whoever creates or deletes elements. The object
// reference belongs to the host implementation.

#include <cstdint>

#include "foundation/ORV_BoundBox.h"
#include "foundation/ORV_Matrix4.h"
#include "foundation/ORV_MemoryPool.h"
#include "foundation/ORV_String.h"
#include "foundation/ORV_Table.h"

class ORV_Environment;
class ORV_CBFile;
class ORV_LoadBudget;
class ORV_ObjectRef;
class ORV_Patch;
class ORV_Surface;
class ORV_System;

// Bit of ORV_Instance::m_State: the host object changed since the build.
inline constexpr uint8_t ORV_INSTANCE_CHANGED = 2;

class ORV_Instance {
  ORV_POOLED_CLASS(ORV_Instance)

  explicit ORV_Instance(ORV_Environment* environment) : m_Environment(environment) {}
  ~ORV_Instance() { FreeMemory(); }
  ORV_Instance(const ORV_Instance&) = delete;
  ORV_Instance& operator=(const ORV_Instance&) = delete;

  ORV_Environment* GetEnvironment() const { return m_Environment; }
  ORV_System* GetSystem() const;

  // The first surface with both keys, or null.
  ORV_Surface* GetSurface(uint32_t materialID, uint32_t smoothGroup) const;
  // A new surface with those keys, appended (no duplicate check). The caller
  // counts it. Null when no memory is left.
  ORV_Surface* CreateSurface(uint32_t materialID, uint32_t smoothGroup);

  // Deletes every patch (with its elements), then every surface (with its
  // vertices and edges); clears both tables and m_NumElements. The
  // environment's counters are the caller's to adjust.
  void FreeMemory();

  // Solution records: the instance with its surfaces and patches. Load
  // replaces the contents (adding what it creates to the environment's
  // counters) and rebuilds the edges' element lists; false when the record
  // breaks the format. budget bounds what the counts read may create (null:
  // what the rest of the file can hold).
  void Save(ORV_CBFile& file) const;
  bool Load(ORV_CBFile& file, ORV_LoadBudget* budget = nullptr);

  ORV_Environment* m_Environment = nullptr;
  ORV_String m_Name;
  ORV_Table<ORV_Surface*> m_Surfaces;
  ORV_Table<ORV_Patch*> m_Patches;
  ORV_BoundBox m_Bound;
  ORV_Matrix4 m_WorldToObject;
  ORV_Matrix4 m_NormalTransform;
  ORV_ObjectRef* m_ObjectRef = nullptr;
  // Kept and saved; during a calculation the solver's priority scheme keeps
  // a working sum of unsent power in the same 32 bits.
  union {
    uint32_t m_Reserved = 0;
    float m_UnsentSum;
  };
  int32_t m_NumElements = 0;
  uint8_t m_State = 0;
  uint8_t m_Flags = 0;
};
