// The eight script commands: global functions of the host's script language,
// made when the library loads. Each takes no arguments, forwards to one
// operation of the shared system and returns 0.0 whatever the operation
// gave; the operations show their own messages. A call with arguments is
// refused with the language's argument-count error before anything happens.

#include "files/ORV_IOManager.h"
#include "host/ScriptPrimitive.h"
#include "system/ORV_System.h"

namespace {

ORV_System& System() { return *Orv_GetSharedSystem(); }

// Loads or saves the solution of the current frame in the file chosen in
// the dialog, which starts at the import or export file. The chosen name is
// used once: those files stay as they were. A cancelled dialog gives an
// empty name, which the system turns down without a message.
void TransferSolution(bool save) {
  ORV_System& system = System();
  ORV_IOManager* io = system.GetIOManager();
  const ORV_String file = io->BrowseFile(save ? system.m_ExportFile : system.m_ImportFile, save);
  if (save)
    system.SaveSolution(file, system.GetCurrentFrame());
  else
    system.LoadSolution(file, system.GetCurrentFrame());
  system.UpdateDialogs();
}

double Reset(int argCount) {
  Orv_CheckArgCount("orvaneReset", 0, argCount);
  System().Reset();
  System().UpdateDialogs();
  return 0.0;
}

double ResetKeepMesh(int argCount) {
  Orv_CheckArgCount("orvaneResetKeepMesh", 0, argCount);
  System().ResetIllumination();
  System().UpdateDialogs();
  return 0.0;
}

double LoadSolution(int argCount) {
  Orv_CheckArgCount("orvaneLoadSolution", 0, argCount);
  TransferSolution(false);
  return 0.0;
}

double SaveSolution(int argCount) {
  Orv_CheckArgCount("orvaneSaveSolution", 0, argCount);
  TransferSolution(true);
  return 0.0;
}

double UpdateVertexColors(int argCount) {
  Orv_CheckArgCount("orvaneUpdateVertexColors", 0, argCount);
  // The host's time now, not the time of the last calculation.
  System().UpdateVertexColors(System().GetSystemTime(), true);
  return 0.0;
}

double RemVertexColors(int argCount) {
  Orv_CheckArgCount("orvaneRemVertexColors", 0, argCount);
  System().RemoveAllVertexColors();
  return 0.0;
}

double About(int argCount) {
  Orv_CheckArgCount("orvaneAbout", 0, argCount);
  System().GetAboutDlg()->Show();
  return 0.0;
}

double SystemLog(int argCount) {
  Orv_CheckArgCount("orvaneSystemLog", 0, argCount);
  System().DisplayLog();
  return 0.0;
}

const Primitive orvaneReset_pf("orvaneReset", Reset, 0);
const Primitive orvaneResetKeepMesh_pf("orvaneResetKeepMesh", ResetKeepMesh, 0);
const Primitive orvaneLoadSolution_pf("orvaneLoadSolution", LoadSolution, 0);
const Primitive orvaneSaveSolution_pf("orvaneSaveSolution", SaveSolution, 0);
const Primitive orvaneUpdateVertexColors_pf("orvaneUpdateVertexColors", UpdateVertexColors, 0);
const Primitive orvaneRemVertexColors_pf("orvaneRemVertexColors", RemVertexColors, 0);
const Primitive orvaneAbout_pf("orvaneAbout", About, 0);
const Primitive orvaneSystemLog_pf("orvaneSystemLog", SystemLog, 0);

}  // namespace
