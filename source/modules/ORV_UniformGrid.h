#pragma once
// ORV_UniformGrid: the uniform spatial subdivision ray accelerator, worker of
// ORV_UniformGridModule (kind 6, "UniformGrid").
//
// Contract: Setup divides the bounds of the host scene's meshes (grown by 5.0
// on every side) into X x Y x Z equal voxels and lists every mesh face in each
// voxel its triangle overlaps; Intersect walks the voxels a ray crosses in
// order (3D-DDA) and answers the nearest front-facing face, never the face
// the ray leaves nor a face of an excluded object. A voxel answers a hit only
// when it lies within that voxel, so a nearer face listed only in a later
// voxel is never passed by; and a face is listed in every voxel whose box,
// grown by a margin (GetListMargin) it touches, so a hit on a voxel plane is
// found from either side.
//
// Threads: any number of Intersect calls may run at once; Setup and Close
// wait for them to end and keep new ones out while they rebuild or free the
// grid. The statistics are exact under concurrent queries.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

#include "foundation/ORV_BoundBox.h"
#include "foundation/ORV_FaceRef.h"
#include "foundation/ORV_Interval.h"
#include "foundation/ORV_Table.h"
#include "modules/ORV_RayAccel.h"

class ORV_FaceRefList;
class ORV_ObjectRef;
class ORV_System;
class ORV_UniformGridModule;

class ORV_UniformGrid : public ORV_RayAccel {
 public:
  // One cell: its run of face references in the grid's list. Its box follows
  // from its index (GetVoxelBox), so fine grids cost 16 bytes a voxel.
  struct ORV_Voxel {
    int64_t m_First = 0;
    int32_t m_Count = 0;
  };

  // Object references are limited by the face reference's object index.
  static constexpr int32_t ORV_GRID_MAXOBJECTS = 32767;

  // A grid reading its parameters from module and its scene from system's host.
  ORV_UniformGrid(ORV_UniformGridModule* module, ORV_System* system);
  ~ORV_UniformGrid() override;
  ORV_UniformGrid(const ORV_UniformGrid&) = delete;
  ORV_UniformGrid& operator=(const ORV_UniformGrid&) = delete;

  uint32_t GetClassID() const override { return ORV_UNIFORMGRID_CLASSID; }
  bool IsClassID(uint32_t classID) const override {
    return classID == ORV_UNIFORMGRID_CLASSID || ORV_RayAccel::IsClassID(classID);
  }
  bool IsType(uint32_t type) const override { return ORV_RayAccel::IsType(type); }
  const char* GetName() const override { return "UniformGrid"; }
  const char* GetTypeName() const override { return "UniformGrid"; }

  bool Setup(int32_t time, ORV_NameTable* exclusions) override;
  void Close() override;
  bool IsValid(int32_t time) override;
  bool Intersect(const ORV_Ray& ray, ORV_TraceContext& from, ORV_TraceContext& hit, ORV_NameTable* exclusions) override;
  ORV_String GetLogText() override;
  int32_t GetRaysEvaluated() override { return SumStatistic(&ORV_GridStripe::m_Rays); }
  int32_t GetIntersectionTests() override { return SumStatistic(&ORV_GridStripe::m_Tests); }
  int32_t GetRayIntersections() override { return SumStatistic(&ORV_GridStripe::m_Hits); }
  float GetEfficiency() override;

  // Read access for the log, tests and tools (between builds).
  int32_t GetVoxelCount() const { return m_VoxelCount; }
  const ORV_Voxel& GetVoxel(int32_t index) const { return m_Voxels[size_t(index)]; }
  const ORV_FaceRef& GetVoxelFace(const ORV_Voxel& voxel, int32_t i) const {
    return m_FaceRefs[size_t(voxel.m_First + i)];
  }
  // Index of voxel (i, j, k).
  int32_t VoxelIndex(int32_t i, int32_t j, int32_t k) const { return (m_YResolution * i + j) * m_ZResolution + k; }
  // The box of voxel (i, j, k): from min + (i, j, k) x size to min + (i + 1,
  // j + 1, k + 1) x size.
  ORV_BoundBox GetVoxelBox(int32_t i, int32_t j, int32_t k) const;
  // The box of voxel (i, j, k) grown by the margin on every side: the faces
  // touching it are listed in the voxel.
  ORV_BoundBox GetListBox(int32_t i, int32_t j, int32_t k) const;
  float GetListMargin(int axis) const { return m_ListMargin[axis]; }
  const ORV_BoundBox& GetBounds() const { return m_Bounds; }
  const ORV_Interval& GetValidity() const { return m_Validity; }
  const ORV_Table<ORV_ObjectRef*>& GetObjectRefs() const { return m_ObjectRefs; }
  int32_t GetFaceCount() const { return m_FaceCount; }
  int32_t GetXResolution() const { return m_XResolution; }
  int32_t GetYResolution() const { return m_YResolution; }
  int32_t GetZResolution() const { return m_ZResolution; }

 private:
  // A face's three world corners and the data the voxel test needs.
  struct ORV_GridFace;
  // One cache line of the statistics and of the count of queries running,
  // shared by the threads mapped to it, so concurrent queries do not contend
  // on one counter.
  struct alignas(64) ORV_GridStripe {
    std::atomic<int32_t> m_Readers{0};
    std::atomic<int64_t> m_Rays{0};
    std::atomic<int64_t> m_Tests{0};
    std::atomic<int64_t> m_Hits{0};
  };
  static constexpr int ORV_GRID_STRIPES = 16;
  class ORV_ReadGuard;
  class ORV_WriteGuard;
  // Best face hit so far during a ray's walk.
  struct ORV_VoxelHit;
  // Where a ray's walk through the voxels stands.
  struct ORV_GridWalk;

  void CloseLocked();
  void ClearStatistics();
  // A statistic summed over the stripes, saturated to 32 bits.
  int32_t SumStatistic(std::atomic<int64_t> ORV_GridStripe::*member) const;
  static ORV_GridStripe& ThreadStripe(ORV_GridStripe* stripes);
  // Both false when the grid cannot be sized or memory runs out.
  bool BuildVoxels(class ORV_ProgressBar& progress);
  bool FillVoxels(ORV_NameTable* exclusions, class ORV_ProgressBar& progress);
  // Tests the voxel's faces not on the skip list; true with the nearest one
  // whose hit lies no farther than exitDistance (the voxel's exit and the
  // rounding tolerance).
  bool TestVoxel(const ORV_Voxel& voxel, const ORV_Ray& ray, ORV_FaceRefList& skip, bool useSkip, float exitDistance,
                 ORV_VoxelHit& best, int32_t& tests, int32_t& hits) const;
  // Index of the first object reference named name, or -1.
  int FindObject(const ORV_String& name) const;
  // The faces a ray does not test: the face it leaves from and every face of
  // an object the exclusions keep out.
  void FillSkipList(const ORV_TraceContext& from, ORV_NameTable* exclusions, ORV_FaceRefList& skip) const;
  // The walk's start for a ray entering the grid at distance t0; false for
  // a ray of zero direction.
  bool StartWalk(const ORV_Ray& ray, float t0, ORV_GridWalk& walk) const;

  ORV_UniformGridModule* m_Module;
  ORV_System* m_System;

  int32_t m_VoxelCount = 0;
  std::vector<ORV_Voxel> m_Voxels;
  float m_VoxelSize[3] = {0.0f, 0.0f, 0.0f};
  float m_InvVoxelSize[3] = {0.0f, 0.0f, 0.0f};
  // How far the listing box of a voxel reaches beyond it, per axis.
  float m_ListMargin[3] = {0.0f, 0.0f, 0.0f};
  // The largest coordinate of the bounds: the scale of float rounding.
  float m_ScaleDistance = 0.0f;
  ORV_Interval m_Validity;
  ORV_Table<ORV_ObjectRef*> m_ObjectRefs;
  ORV_BoundBox m_Bounds;
  int32_t m_XResolution = 0;
  int32_t m_YResolution = 0;
  int32_t m_ZResolution = 0;
  int32_t m_ObjectSpace = 1;
  int32_t m_FaceCount = 0;

  // Every voxel's face references, voxel after voxel.
  std::vector<ORV_FaceRef> m_FaceRefs;
  // World corners of every face, per object: m_FaceStart[object] + face.
  std::vector<ORV_GridFace> m_Faces;
  std::vector<int64_t> m_FaceStart;
  // The statistics (rays evaluated, intersection tests, ray intersections)
  // and the readers: Intersect, IsValid and GetLogText count themselves in;
  // Setup and Close (one at a time, under m_WriteLock) raise m_Writing and
  // wait until no reader is left.
  mutable ORV_GridStripe m_Stripes[ORV_GRID_STRIPES];
  std::atomic<bool> m_Writing{false};
  std::mutex m_WriteLock;
};
