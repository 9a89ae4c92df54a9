#pragma once
// ORV_RayAccel: abstract ray-acceleration worker (kind 6, "RayAccel"). The
// system owns one, created by the selected ray-acceleration module; it is
// built for the host scene at a time (Setup), answers nearest-hit queries
// (Intersect), is closed at the end of every render (Close) and keeps
// statistics for the system log. Ends through DeleteThis.

#include "foundation/ORV_String.h"
#include "modules/ORV_Object.h"

class ORV_NameTable;
class ORV_Ray;
class ORV_TraceContext;

class ORV_RayAccel : public ORV_Object {
 public:
  uint32_t GetType() const override { return ORV_TYPE_RAYACCEL; }
  uint32_t GetClassID() const override { return ORV_RAYACCEL_CLASSID; }
  // The abstract worker bases test only their own values.
  bool IsClassID(uint32_t classID) const override { return classID == ORV_RAYACCEL_CLASSID; }
  bool IsType(uint32_t type) const override { return type == ORV_TYPE_RAYACCEL; }
  const char* GetName() const override { return "RayAccel"; }
  const char* GetTypeName() const override { return "RayAccel"; }
  void DeleteThis() override { delete this; }
  virtual ~ORV_RayAccel() = default;

  // Builds the structure for the host scene at the time, leaving out the
  // objects the exclusion list (may be null) excludes; false on failure.
  virtual bool Setup(int32_t time, ORV_NameTable* exclusions) = 0;
  // Frees the structure and clears the statistics.
  virtual void Close() = 0;
  // True when the structure holds for the time.
  virtual bool IsValid(int32_t time) = 0;
  // Nearest front-facing hit of the ray, never on the face "from" names nor on
  // faces of excluded objects (exclusions may be null); fills hit.
  virtual bool Intersect(const ORV_Ray& ray, ORV_TraceContext& from, ORV_TraceContext& hit,
                         ORV_NameTable* exclusions) = 0;
  // The statistics block of the system log; empty while nothing is built.
  virtual ORV_String GetLogText() = 0;
  virtual int32_t GetRaysEvaluated() = 0;
  virtual int32_t GetIntersectionTests() = 0;
  virtual int32_t GetRayIntersections() = 0;
  // Percentage of face tests saved against testing every face for every ray.
  virtual float GetEfficiency() = 0;
};
