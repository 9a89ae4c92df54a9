#pragma once
// ORV_Exporter: the worker that writes solution files (.ORV, version 117).
// Open writes the header blocks ("OHDR" with the frame range, "OSYS" with the
// calculation settings, "VIEW" with the preview view, "SYSX" with the
// progress of the request's system, as they are at that moment); every
// WriteFrame appends one environment block; Close finalises the file.
//
// Contract: created closed; open exactly while its chunked file is open. The
// file is written beside the target and only replaces it when Close finds
// every write succeeded, so a failed or interrupted export leaves an earlier
// file as it was. Takes no locks; the caller keeps other threads off the
// environment while it is written.

#include <cstdint>

#include "files/ORV_CBFile.h"
#include "files/ORV_IOParams.h"
#include "modules/ORV_IOWorker.h"

class ORV_Exporter : public ORV_IOWorker {
 public:
  ORV_Exporter() = default;
  ~ORV_Exporter() override;

  uint32_t GetClassID() const override { return ORV_EXPORTER_CLASSID; }
  bool IsClassID(uint32_t classID) const override {
    return classID == ORV_EXPORTER_CLASSID || ORV_IOWorker::IsClassID(classID);
  }
  bool IsType(uint32_t type) const override { return type == ORV_TYPE_IMPORTER || ORV_IOWorker::IsType(type); }
  const char* GetName() const override;
  const char* GetTypeName() const override;

  bool IsOpen() override { return m_CBFile.IsOpen(); }
  // Finalises the file and puts it in place; false (target untouched) when
  // anything written failed or nothing was open.
  bool Close() override;
  bool Open(const ORV_IOParams& params) override;
  bool TransferFrame(int32_t frame, ORV_Environment* env) override { return WriteFrame(frame, env); }
  const char* GetFileDescription() override;
  const char* GetFilePattern() override;
  bool CheckExtension(const char* ext) override;

  // Appends env as one environment block; the frame is not stored (the
  // environment's interval identifies it). False when not open or when a
  // write failed.
  bool WriteFrame(int32_t frame, ORV_Environment* env);
  // Closes without replacing the target.
  void Discard() { m_CBFile.Discard(); }

  const ORV_IOParams& GetParams() const { return m_Params; }

  ORV_CBFile m_CBFile;
  ORV_IOParams m_Params;

 private:
  void WriteHeader();
};
