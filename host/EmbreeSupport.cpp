/*
 * Wraps Embree's single-ray calls for the host. Both queries build their ray with MakeRay and read
 * the answer from the structure that Embree modifies in place.
 */
#include "host/EmbreeSupport.h"

#include <limits>
#include <mutex>

namespace {

RTCRay MakeRay(const Point3& org, const Point3& dir, float tnear, float tfar) {
  RTCRay ray{};
  ray.org_x = org.x;
  ray.org_y = org.y;
  ray.org_z = org.z;
  ray.dir_x = dir.x;
  ray.dir_y = dir.y;
  ray.dir_z = dir.z;
  ray.tnear = tnear;
  ray.tfar = tfar;
  ray.mask = 0xffffffffu;
  return ray;
}

}  // namespace

RTCDevice SharedEmbreeDevice() {
  static std::once_flag once;
  static RTCDevice device = nullptr;
  // Concurrent first callers wait for one creation; a null result is kept and not retried.
  std::call_once(once, [] { device = rtcNewDevice(nullptr); });
  return device;
}

bool EmbreeNearest(RTCScene scene, const Point3& org, const Point3& dir, float tnear, float tfar, float& t,
                   unsigned& geomID, unsigned& primID) {
  RTCIntersectContext ctx;
  rtcInitIntersectContext(&ctx);
  RTCRayHit rh{};
  rh.ray = MakeRay(org, dir, tnear, tfar);
  // Embree leaves the hit untouched on a miss, so this preset value is what tells a miss from a
  // hit.
  rh.hit.geomID = RTC_INVALID_GEOMETRY_ID;
  rtcIntersect1(scene, &ctx, &rh);
  if (rh.hit.geomID == RTC_INVALID_GEOMETRY_ID) return false;
  t = rh.ray.tfar;
  geomID = rh.hit.geomID;
  primID = rh.hit.primID;
  return true;
}

bool EmbreeOccluded(RTCScene scene, const Point3& org, const Point3& dir, float tnear, float tfar) {
  RTCIntersectContext ctx;
  rtcInitIntersectContext(&ctx);
  RTCRay ray = MakeRay(org, dir, tnear, tfar);
  rtcOccluded1(scene, &ctx, &ray);
  // Embree marks an occluded ray by setting its tfar to minus infinity.
  return ray.tfar == -std::numeric_limits<float>::infinity();
}
