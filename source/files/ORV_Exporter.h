#pragma once
// ORV_Exporter: the worker that writes solution files (.ORV, version 117).
// Open writes the header blocks ("OHDR" with the frame range, "OSYS" with the
// calculation settings, "VIEW" with the preview view, "SYSX" with the
// progress of the request's system, as they are at that moment); every
// WriteFrame appends one environment block; Close finalises the file.
//
// Contract: created closed; open exactly while its chunked file is open. The
// file is written beside the target and only replaces it when Close finds
// every write succeeded (Close is false otherwise), so a failed or
// interrupted export leaves an earlier file as it was. Takes no locks; the
// caller keeps other threads off the environment while it is written.

#include <cstdint>

#include "files/ORV_SolutionWorker.h"

class ORV_Exporter : public ORV_SolutionWorker {
 public:
  uint32_t GetClassID() const override { return ORV_EXPORTER_CLASSID; }
  bool IsClassID(uint32_t classID) const override {
    return classID == ORV_EXPORTER_CLASSID || ORV_SolutionWorker::IsClassID(classID);
  }

  bool Open(const ORV_IOParams& params) override;
  bool TransferFrame(int32_t frame, ORV_Environment* env) override { return WriteFrame(frame, env); }

  // Appends env as one environment block; the frame is not stored (the
  // environment's interval identifies it). False when not open or when a
  // write failed.
  bool WriteFrame(int32_t frame, ORV_Environment* env);

 private:
  void WriteHeader();
};
