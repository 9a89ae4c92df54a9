#pragma once
// ORV_Importer: the worker that reads solution files (.ORV, versions 113 to
// 117). Open reads the header blocks (the frame range into its copy of the
// request, the stored convergence and step count into the request's system);
// each ReadFrame then searches the environment blocks from the first for the
// one whose interval holds the frame, loads it into the environment and asks
// the host whether it still matches the scene.
//
// Contract: created closed; open exactly while its chunked file is open. A
// frame number is turned into host time (frame x ticks per frame of the
// request's system) for the comparison with the stored intervals and for
// the host's validation. A malformed environment record is refused like one
// that does not match the scene: ReadFrame false with the environment
// emptied; a frame no block covers (blocks whose interval cannot be read
// cover none) leaves the environment unchanged. Takes no locks; the caller
// keeps other threads off the environment.

#include <cstdint>

#include "files/ORV_SolutionWorker.h"

class ORV_Importer : public ORV_SolutionWorker {
 public:
  uint32_t GetClassID() const override { return ORV_IMPORTER_CLASSID; }
  bool IsClassID(uint32_t classID) const override {
    return classID == ORV_IMPORTER_CLASSID || ORV_SolutionWorker::IsClassID(classID);
  }

  bool Open(const ORV_IOParams& params) override;
  bool TransferFrame(int32_t frame, ORV_Environment* env) override { return ReadFrame(frame, env); }

  // Loads the stored solution of the frame into env (see above).
  bool ReadFrame(int32_t frame, ORV_Environment* env);

  // File position of the first environment block; 0 until Open succeeds.
  int32_t m_EnvironmentStart = 0;

 private:
  // Reads the header blocks after the version check; false when one is
  // missing, misplaced or cut short.
  bool ReadHeader();
  // Host time of the frame in the request's system (saturated to 32 bits).
  int32_t FrameTime(int32_t frame) const;
};
