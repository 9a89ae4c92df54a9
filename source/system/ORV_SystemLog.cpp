// ORV_System's log: the text summary of the current solution and saving a
// log text as a file.

#include <cstdio>
#include <filesystem>
#include <string>

#include "environment/ORV_Environment.h"
#include "host/Interface.h"
#include "modules/ORV_RayAccel.h"
#include "modules/ORV_Solver.h"
#include "platform/Orv_MessageBox.h"
#include "platform/Orv_ReplaceFile.h"
#include "system/ORV_System.h"

namespace {

const std::string kLongSeparator(89, '-');

std::string Text(const ORV_String& text) { return text.Length() > 0 ? std::string(text.GetText()) : std::string(); }

std::string Number(int32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "%d", value);
  return text;
}

// The name of the scene file the host has open, without its folder (empty for
// a new scene).
std::string SceneFileName() {
  Interface* ip = GetCOREInterface();
  if (!ip) return std::string();
  return std::filesystem::path(ip->GetCurFilePath()).filename().string();
}

}  // namespace

void ORV_System::UpdateSystemLog() {
  // Integer division truncates toward zero; a host that answers no positive
  // frame length is taken as one tick per frame.
  int32_t ticks = GetTicksPerFrame();
  if (ticks <= 0) ticks = 1;
  const ORV_Interval& valid = m_Environment->m_Interval;

  std::string log = "Orvane Global Illumination Tools\r\n" + kLongSeparator + "\r\n";
  log += "Scene:\t\t" + SceneFileName() + "\r\n";
  log += "Frame:\t\t" + Number(m_SolutionFrame) + "\r\n";
  log += "Valid Interval:\tFrom: " + Number(valid.Start() / ticks) + "\tTo: " + Number(valid.End() / ticks) + "\r\n";
  log += kLongSeparator + "\r\n\r\n";

  if (m_EnableOrvane) {
    for (ORV_Module* module : m_ModuleManager.m_Solvers) {
      ORV_Solver* solver = static_cast<ORV_Solver*>(module);
      if (!solver->IsActive()) continue;
      log += Text(solver->GetLogText()) + "\r\n" + kLongSeparator + "\r\n";
    }
  }
  {
    // The trace lock keeps the ray tracer from being replaced while it reports.
    ORV_Lock lock(m_TraceLock);
    if (m_RayTracer) log += Text(m_RayTracer->GetLogText());
  }
  m_LogText = log.c_str();
  m_InfoWindow.SetInfoText(m_LogText);
}

bool ORV_System::SaveLogFile(const char* file, const ORV_String& text) {
  if (!file || !*file) return false;
  std::string contents = Text(text);
  // A text file of this platform: "\r\n" line ends become "\n".
  std::string::size_type at = 0;
  while ((at = contents.find("\r\n", at)) != std::string::npos) contents.erase(at, 1);
  if (Orv_ReplaceFile(file, contents.data(), contents.size())) return true;
  const std::string message = std::string("The log file ") + file + " can't be written to.";
  Orv_MessageBox(GetRootWindow(), message.c_str(), "Orvane", ORV_MB_OK);
  return false;
}
