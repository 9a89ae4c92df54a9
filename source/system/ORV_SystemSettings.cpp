// The setters of ORV_System's settings.

#include "platform/ORV_ThreadPool.h"
#include "system/ORV_System.h"

// Passes new values for the system's settings to Store, in plain setters without a check of the
// value. Setters with a lower limit drop a value below it, so the setting keeps what it had and
// the caller gets no sign of it. The two solution file names go through StoreSolutionFile, which
// also switches the import or export flag. GetThreadPool reads the thread count setting when it is
// called, so a new count takes effect with the next request for the pool.
void ORV_System::SetContinueCalculations(bool on) { Store(m_ContinueCalculations, on); }
void ORV_System::SetMaxSteps(int32_t steps) { Store(m_MaxSteps, steps); }
void ORV_System::SetStopConvergence(float fraction) { Store(m_StopConvergence, fraction); }
void ORV_System::SetUseConvergence(bool on) { Store(m_UseConvergence, on); }
void ORV_System::SetUseAmbience(bool on) { Store(m_UseAmbience, on); }
void ORV_System::SetUseGamma(bool on) { Store(m_UseGamma, on); }
void ORV_System::SetGamma(float gamma) { Store(m_Gamma, gamma); }
void ORV_System::SetNormalizeOutput(bool on) { Store(m_NormalizeOutput, on); }
void ORV_System::SetExcludeParticles(bool on) { Store(m_ExcludeParticles, on); }
void ORV_System::SetPreviewUpdate(bool on) { Store(m_PreviewUpdate, on); }

void ORV_System::SetUpdateSteps(int32_t steps) {
  // A count of 0 or less is dropped, so 1 is the smallest value stored here.
  if (steps >= 1) Store(m_UpdateSteps, steps);
}

void ORV_System::SetAutoVertexColors(bool on) { Store(m_AutoVertexColors, on); }
void ORV_System::SetStandardLights(bool on) { Store(m_StandardLights, on); }
void ORV_System::SetValidateGeometry(bool on) { Store(m_ValidateGeometry, on); }
void ORV_System::SetDoMeshing(bool on) { Store(m_DoMeshing, on); }
void ORV_System::SetUseMinSubs(bool on) { Store(m_UseMinSubs, on); }

void ORV_System::SetMinSubdivisions(int32_t rounds) {
  if (rounds >= 0) Store(m_MinSubdivisions, rounds);
}

void ORV_System::SetUseMaxArea(bool on) { Store(m_UseMaxArea, on); }

void ORV_System::SetMaxSurfaceArea(float area) {
  // NaN fails the comparison too and is dropped with the negative areas; 0 passes.
  if (area >= 0.0f) Store(m_MaxSurfaceArea, area);
}

void ORV_System::SetDoAdaptiveMeshing(bool on) { Store(m_DoAdaptiveMeshing, on); }

void ORV_System::SetAdaptiveTolerance(float tolerance) {
  // The limit lies just above zero, so unlike the areas a tolerance of exactly 0 is refused.
  if (tolerance >= 1e-10f) Store(m_AdaptiveTolerance, tolerance);
}

void ORV_System::SetMinSurfaceArea(float area) {
  if (area >= 0.0f) Store(m_MinSurfaceArea, area);
}

void ORV_System::SetAdaptiveDirectOnly(bool on) { Store(m_AdaptiveDirectOnly, on); }
void ORV_System::SetDistribution(uint8_t bits) { Store(m_Distribution, bits); }
void ORV_System::SetUsePriorityList(bool on) { Store(m_UsePriorityList, on); }
void ORV_System::SetUseOnlyPriority(bool on) { Store(m_UseOnlyPriority, on); }
void ORV_System::SetDoSpecular(bool on) { Store(m_DoSpecular, on); }
void ORV_System::SetSpecularLimit(int32_t limit) { Store(m_SpecularLimit, limit); }
void ORV_System::SetSpecularSamples(int32_t samples) { Store(m_SpecularSamples, samples); }
void ORV_System::SetSpecularDecay(int32_t decay) { Store(m_SpecularDecay, decay); }
void ORV_System::SetSpecularDirectOnly(bool on) { Store(m_SpecularDirectOnly, on); }

void ORV_System::SetThreadCount(int32_t threads) {
  // 0 is valid here: GetThreadPool reads it as the machine's own thread count.
  if (threads >= 0) Store(m_ThreadCount, threads);
}

std::shared_ptr<ORV_ThreadPool> ORV_System::GetThreadPool() {
  const int threads = m_ThreadCount > 0 ? m_ThreadCount : ORV_ThreadPool::MachineThreads();
  // The lock covers both the check and the replacement, so two callers can't each build a pool at
  // once.
  std::lock_guard<std::mutex> lock(m_ThreadPoolLock);
  // Replacing the pool drops only this object's reference; a caller that still holds the old pool
  // keeps it alive until it lets go.
  if (!m_ThreadPool || m_ThreadPool->GetThreadCount() != threads)
    m_ThreadPool = std::make_shared<ORV_ThreadPool>(threads);
  return m_ThreadPool;
}
void ORV_System::SetImportSolution(bool on) { Store(m_ImportSolution, on); }
void ORV_System::SetImportFile(const char* file) { StoreSolutionFile(m_ImportFile, m_ImportSolution, file); }
void ORV_System::SetExportSolution(bool on) { Store(m_ExportSolution, on); }
void ORV_System::SetExportFile(const char* file) { StoreSolutionFile(m_ExportFile, m_ExportSolution, file); }
void ORV_System::SetShowSourcePatch(bool on) { Store(m_ShowSourcePatch, on); }
void ORV_System::SetOverlayWireframe(bool on) { Store(m_OverlayWireframe, on); }
// Method 0 is stored as 1 for the front, while SetBackShading stores 0 as given.
void ORV_System::SetFrontShading(uint8_t method) { Store(m_FrontShading, method == 0 ? uint8_t{1} : method); }
void ORV_System::SetBackShading(uint8_t method) { Store(m_BackShading, method); }
void ORV_System::SetShowSolution(bool on) { Store(m_ShowSolution, on); }

void ORV_System::StoreSolutionFile(ORV_String& file, bool& flag, const char* name) {
  // Read before the assignment, which overwrites the old name. The flag goes on only when a name
  // replaces none; changing "a" to "b" leaves it as the user set it, and an empty name turns it
  // off.
  const bool hadName = file.Length() > 0;
  file = name;
  if (file.Length() == 0)
    flag = false;
  else if (!hadName)
    flag = true;
  UpdateDialogs();
}
