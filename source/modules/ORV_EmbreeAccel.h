#pragma once
// ORV_EmbreeAccel: the ray accelerator of ORV_EmbreeAccelModule (kind 6,
// "EmbreeAccel"). It answers the same queries as the uniform grid with the
// same rules: Setup gathers the host scene's meshes in world space (leaving
// out the objects the exclusions name) into one Embree scene, one geometry
// per object; Intersect answers the nearest front-facing face (the face's
// plane taken as the grid takes it), never the face the ray leaves nor a
// face of an excluded object, with the hit's barycentric coordinates worked
// out from the hit point as the grid does.
//
// Threads: any number of Intersect calls may run at once; Setup and Close
// wait for them and keep new ones out while they rebuild or free the scene.

#include <embree3/rtcore.h>

#include <atomic>
#include <cstdint>
#include <shared_mutex>
#include <vector>

#include "foundation/ORV_Interval.h"
#include "foundation/ORV_Table.h"
#include "foundation/ORV_Vector3.h"
#include "modules/ORV_RayAccel.h"

class ORV_ObjectRef;
class ORV_System;

class ORV_EmbreeAccel : public ORV_RayAccel {
 public:
  explicit ORV_EmbreeAccel(ORV_System* system);
  ~ORV_EmbreeAccel() override;
  ORV_EmbreeAccel(const ORV_EmbreeAccel&) = delete;
  ORV_EmbreeAccel& operator=(const ORV_EmbreeAccel&) = delete;

  uint32_t GetClassID() const override { return ORV_EMBREEACCEL_CLASSID; }
  bool IsClassID(uint32_t classID) const override {
    return classID == ORV_EMBREEACCEL_CLASSID || ORV_RayAccel::IsClassID(classID);
  }
  bool IsType(uint32_t type) const override { return ORV_RayAccel::IsType(type); }
  const char* GetName() const override { return "EmbreeAccel"; }
  const char* GetTypeName() const override { return "EmbreeAccel"; }

  bool Setup(int32_t time, ORV_NameTable* exclusions) override;
  void Close() override;
  bool IsValid(int32_t time) override;
  bool Intersect(const ORV_Ray& ray, ORV_TraceContext& from, ORV_TraceContext& hit, ORV_NameTable* exclusions) override;
  ORV_String GetLogText() override;
  int32_t GetRaysEvaluated() override { return Saturate(m_Rays.load()); }
  int32_t GetIntersectionTests() override { return Saturate(m_Tests.load()); }
  int32_t GetRayIntersections() override { return Saturate(m_Hits.load()); }
  float GetEfficiency() override;

  int32_t GetFaceCount() const { return m_FaceCount; }
  int32_t GetObjectCount() const { return m_ObjectRefs.Count(); }

 private:
  // One object's faces: world corners and the plane n.x + d = 0 of each.
  struct Object {
    ORV_ObjectRef* ref = nullptr;
    std::vector<ORV_Vector3> corners;  // three per face
    std::vector<ORV_Vector3> normals;
    std::vector<float> offsets;
  };
  struct QueryContext;
  static void Filter(const RTCFilterFunctionNArguments* args);
  static int32_t Saturate(int64_t value);
  void CloseLocked();

  ORV_System* m_System;
  RTCScene m_Scene = nullptr;
  ORV_Table<ORV_ObjectRef*> m_ObjectRefs;
  std::vector<Object> m_Objects;       // by Embree geometry number
  std::vector<int32_t> m_ObjectIndex;  // geometry number -> index in m_ObjectRefs
  ORV_Interval m_Validity;
  int32_t m_FaceCount = 0;
  std::atomic<int64_t> m_Rays{0};
  std::atomic<int64_t> m_Tests{0};
  std::atomic<int64_t> m_Hits{0};
  mutable std::shared_mutex m_Lock;  // shared: queries; exclusive: Setup, Close
};
