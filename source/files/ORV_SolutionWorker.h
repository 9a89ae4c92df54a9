#pragma once
// ORV_SolutionWorker: what the solution-file importer and exporter share:
// the open chunked file, the copy of the request given to Open, the file
// type ("Orvane Environment (*.ORV)", "*.ORV", extensions in any letter
// case) and the name "ORV Environment". Open exactly while the chunked file
// is open; closing (also on destruction) finishes the file.

#include <cstdint>

#include "files/ORV_CBFile.h"
#include "files/ORV_IOParams.h"
#include "modules/ORV_IOWorker.h"
#include "modules/ORV_SystemState.h"

class ORV_SolutionWorker : public ORV_IOWorker {
 public:
  ~ORV_SolutionWorker() override { m_CBFile.Close(); }

  bool IsType(uint32_t type) const override { return type == ORV_TYPE_IMPORTER || ORV_IOWorker::IsType(type); }
  const char* GetName() const override;
  const char* GetTypeName() const override;

  bool IsOpen() override { return m_CBFile.IsOpen(); }
  bool Close() override { return m_CBFile.Close(); }
  const char* GetFileDescription() override;
  const char* GetFilePattern() override;
  // True when "*" followed by ext in upper case is "*.ORV".
  bool CheckExtension(const char* ext) override;

  // The request of the last Open (with what Open changed in it).
  const ORV_IOParams& GetParams() const { return m_Params; }

  ORV_CBFile m_CBFile;
  ORV_IOParams m_Params;

 protected:
  // Copies the request; one naming no system takes the shared system.
  void TakeParams(const ORV_IOParams& params);
  // The settings and operations of the request's system.
  ORV_SystemState& System() const { return *Orv_GetSystemState(m_Params.m_System); }
};
