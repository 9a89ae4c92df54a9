#include "files/ORV_Importer.h"

#include <algorithm>

#include "environment/ORV_Environment.h"
#include "files/ORV_SolutionFormat.h"
#include "platform/Orv_MessageBox.h"

bool ORV_Importer::Open(const ORV_IOParams& params) {
  TakeParams(params);
  m_EnvironmentStart = 0;
  if (m_Params.m_FileName.Length() == 0) return false;
  ORV_WindowHandle root = System().GetRootWindow();
  const char* name = m_Params.m_FileName.GetText();
  if (!m_CBFile.Open(name, ORV_CBFILE_READ, 0, 0)) {
    ORV_String text;
    text.Format("Could not open file %s for importing.", name);
    Orv_MessageBox(root, text.GetText(), "Importer Problem", ORV_MB_OK);
    return false;
  }
  const uint32_t version = m_CBFile.GetVersion();
  if (version < ORV_SOLUTION_OLDEST || version > ORV_SOLUTION_VERSION) {
    m_CBFile.Close();
    Orv_MessageBox(root, "The version of the ORV file is not supported.", "Importer Problem", ORV_MB_OK);
    return false;
  }
  if (!ReadHeader()) {
    m_CBFile.Close();
    return false;
  }
  m_EnvironmentStart = m_CBFile.Position();
  return true;
}

bool ORV_Importer::ReadHeader() {
  ORV_CBFile& f = m_CBFile;
  const uint32_t version = f.GetVersion();
  int32_t first = 0, last = 0;
  if (!f.StartBlock(ORV_SOLUTION_HEADER) || !f.ReadInt(first) || !f.ReadInt(last) || !f.CloseBlock()) return false;
  m_Params.m_FirstFrame = first;
  m_Params.m_LastFrame = last;
  // Of the stored settings only the step limit and the stop value, its first
  // two, are taken: the log shows the figures the solution was calculated
  // with. The settings stay the user's, and the block is then skipped as a
  // whole, whatever it holds after them.
  const int32_t settings = f.Position();
  int32_t maxSteps = -1;
  float stop = -1.0f;
  if (!f.StartBlock(ORV_SOLUTION_SETTINGS)) return false;
  const bool read = f.ReadInt(maxSteps) && f.ReadFloat(stop);
  f.CloseBlock();
  if (!f.SeekSet(settings) || !f.SkipBlock(ORV_SOLUTION_SETTINGS)) return false;
  if (read) {
    System().m_SolutionMaxSteps = maxSteps;
    System().m_SolutionStopConvergence = stop;
  }
  if (version >= ORV_SOLUTION_VIEW && !f.SkipBlock(ORV_SOLUTION_VIEWBLOCK)) return false;
  if (version >= ORV_SOLUTION_PROGRESS) {
    float convergence = 0.0f;
    int32_t steps = 0;
    if (!f.StartBlock(ORV_SOLUTION_PROGRESSBLOCK) || !f.ReadFloat(convergence) || !f.ReadInt(steps) || !f.CloseBlock())
      return false;
    System().m_Convergence = convergence;
    System().m_StepsDone = steps;
  }
  return true;
}

int32_t ORV_Importer::FrameTime(int32_t frame) const {
  const int64_t time = static_cast<int64_t>(frame) * System().GetTicksPerFrame();
  return static_cast<int32_t>(std::clamp<int64_t>(time, INT32_MIN, INT32_MAX));
}

bool ORV_Importer::ReadFrame(int32_t frame, ORV_Environment* env) {
  if (!m_CBFile.IsOpen() || !env) return false;
  ORV_CBFile& f = m_CBFile;
  const int32_t time = FrameTime(frame);
  if (!f.SeekSet(m_EnvironmentStart)) return false;
  for (;;) {
    const int32_t block = f.Position();
    int32_t start = 0, end = 0;
    if (!f.StartBlock(ORV_SOLUTION_ENVIRONMENT)) return false;
    const bool read = f.ReadInt(start) && f.ReadInt(end);
    f.CloseBlock();
    if (!f.SeekSet(block)) return false;
    // A block whose interval cannot be read holds no frame; the blocks
    // after it may.
    if (read && start <= time && time <= end) break;
    if (!f.SkipBlock(ORV_SOLUTION_ENVIRONMENT)) return false;
  }
  if (!f.StartBlock(ORV_SOLUTION_ENVIRONMENT)) return false;
  const bool loaded = env->Load(f);
  f.CloseBlock();
  if (!loaded) {
    // A record that breaks the format is refused as a whole.
    env->DeleteEnvironment();
    return false;
  }
  if (System().ValidateEnvironment(time) != ORV_ENV_VALID) {
    env->DeleteEnvironment();
    Orv_MessageBox(System().GetRootWindow(), "The file doesn't have a valid environment for this frame.",
                   "ORV Importer", ORV_MB_OK);
    return false;
  }
  return true;
}
