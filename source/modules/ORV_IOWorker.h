#pragma once
// ORV_IOWorker: abstract base of the solution-file workers ORV_Importer and
// ORV_Exporter (kind 1, "Importer"). A worker is created closed, becomes open
// through a successful Open and is closed by Close or by its destruction. One
// worker serves one load, one save or one render cycle. Ends through
// DeleteThis.

#include "modules/ORV_Object.h"

class ORV_Environment;
class ORV_IOParams;

class ORV_IOWorker : public ORV_Object {
 public:
  uint32_t GetType() const override { return ORV_TYPE_IMPORTER; }
  uint32_t GetClassID() const override { return ORV_IOWORKER_CLASSID; }
  // The base tests only its own values.
  bool IsClassID(uint32_t classID) const override { return classID == ORV_IOWORKER_CLASSID; }
  bool IsType(uint32_t type) const override { return type == ORV_TYPE_IMPORTER; }
  const char* GetName() const override { return "Importer"; }
  const char* GetTypeName() const override { return "Importer"; }
  void DeleteThis() override { delete this; }
  virtual ~ORV_IOWorker() = default;

  // True while the file is open.
  virtual bool IsOpen() = 0;
  // Finishes and closes the file.
  virtual bool Close() = 0;
  // Opens the file the request names; false on failure.
  virtual bool Open(const ORV_IOParams& params) = 0;
  // Moves one frame between the file and the environment: an importer reads
  // the frame's stored solution into env (its ReadFrame), an exporter writes
  // env as the frame's solution (its WriteFrame).
  virtual bool TransferFrame(int32_t frame, ORV_Environment* env) = 0;
  // The file-type description of the file dialogs, e.g. "Orvane Environment (*.ORV)".
  virtual const char* GetFileDescription() = 0;
  // The file pattern, e.g. "*.ORV".
  virtual const char* GetFilePattern() = 0;
  // True when the extension (with its dot) is one this worker handles.
  virtual bool CheckExtension(const char* ext) = 0;
};
