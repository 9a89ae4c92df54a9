// The host's own state as the system reads it: the open scene file and the
// render time-range setting (see system/ORV_HostSettings.h).

#include "system/ORV_HostSettings.h"

#include <filesystem>

#include "host/Interface.h"
#include "system/ORV_System.h"

std::string Orv_HostSceneFileName() {
  Interface* ip = GetCOREInterface();
  // Without a host interface the name is empty; otherwise the directory is dropped, so
  // "scenes/room.max" gives "room.max".
  if (!ip) return std::string();
  return std::filesystem::path(ip->GetCurFilePath()).filename().string();
}

ORV_IOParams ORV_System::RenderExportParams() {
  ORV_IOParams params(this);
  params.m_FileName = m_ExportFile;
  params.m_ForRender = true;
  const Interface* ip = GetCOREInterface();
  // Guards the divisions below; with 1, frame numbers equal ticks.
  const int32_t ticks = GetTicksPerFrame() != 0 ? GetTicksPerFrame() : 1;
  switch (ip->GetRendTimeType()) {
    case REND_TIMESINGLE:
      params.m_UseRange = false;
      params.m_FirstFrame = params.m_LastFrame = GetCurrentFrame();
      break;
    case REND_TIMESEGMENT:
    case REND_TIMEPICKUP:
      params.m_UseRange = true;
      // Integer division turns ticks into frames: at 160 ticks per frame, a range from 0 to 16000
      // gives frames 0 to 100.
      params.m_FirstFrame = ip->GetAnimRange().Start() / ticks;
      params.m_LastFrame = ip->GetAnimRange().End() / ticks;
      break;
    case REND_TIMERANGE:
      params.m_UseRange = true;
      params.m_FirstFrame = ip->GetRendStart() / ticks;
      params.m_LastFrame = ip->GetRendEnd() / ticks;
      break;
    // An unlisted type keeps the range that the ORV_IOParams constructor set.
    default: break;
  }
  return params;
}
