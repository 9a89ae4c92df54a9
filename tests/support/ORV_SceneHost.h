#pragma once
// A test host interface that gathers the object references of the host's
// current scene (the core interface's root) and counts how often it does.

#include <atomic>

#include "MAXSystem/ORV_SceneGather.h"
#include "tests/support/ORV_RecordingHost.h"

class ORV_SceneHost : public ORV_RecordingHost {
 public:
  void GetObjectReferences(int32_t time, ORV_Table<ORV_ObjectRef*>& refs, ORV_BoundBox& bounds,
                           ORV_Interval& valid) override {
    ++m_Gathers;
    Orv_GetObjectReferences(time, refs, bounds, valid);
  }
  std::atomic<int> m_Gathers{0};
};
