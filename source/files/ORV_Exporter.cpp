/*
 * Checks an export request, opens the chunked file, writes four header blocks and then appends
 * environments one block at a time. Open has to succeed before WriteFrame, which refuses to work
 * on a closed file. Both work on m_CBFile, and the write calls in between report nothing
 * themselves, so errors are picked up from its failure state.
 */
#include "files/ORV_Exporter.h"

#include "environment/ORV_Environment.h"
#include "files/ORV_SolutionFormat.h"
#include "foundation/Orv_FileUtils.h"
#include "platform/Orv_MessageBox.h"

bool ORV_Exporter::Open(const ORV_IOParams& params) {
  TakeParams(params);
  ORV_WindowHandle root = System().GetRootWindow();
  const char* name = m_Params.m_FileName.GetText();
  if (m_Params.m_FileName.Length() == 0) {
    Orv_MessageBox(root, "Not Exporting: file name was not provided.", "Orvane Exporter Problem", ORV_MB_OK);
    return false;
  }
  ORV_String text;
  // Any answer but Yes ends the export here, before the file is opened.
  if (m_Params.m_AskBeforeReplacing && Orv_FileFound(name)) {
    text.Format("%s already exists.\nDo you still want to continue exporting?", name);
    if (Orv_MessageBox(root, text.GetText(), "Orvane Exporter", ORV_MB_YESNO) != ORV_IDYES) return false;
  }
  if (!m_CBFile.Open(name, ORV_CBFILE_WRITE, ORV_SOLUTION_BUFFERSIZE, ORV_SOLUTION_VERSION)) {
    text.Format("Could not open file %s for exporting.", name);
    Orv_MessageBox(root, text.GetText(), "Exporter Problem", ORV_MB_OK);
    return false;
  }
  // Without a range, first 10 and last 50 become 10 and 10. This must precede WriteHeader, which
  // stores both numbers.
  if (!m_Params.m_UseRange) m_Params.m_LastFrame = m_Params.m_FirstFrame;
  WriteHeader();
  return true;
}

void ORV_Exporter::WriteHeader() {
  const ORV_SystemState& s = System();
  ORV_CBFile& f = m_CBFile;

  f.StartBlock(ORV_SOLUTION_HEADER);
  // Four raw little-endian bytes each: the bytes WriteInt stages.
  f.WriteInt(m_Params.m_FirstFrame);
  f.WriteInt(m_Params.m_LastFrame);
  f.CloseBlock();

  f.StartBlock(ORV_SOLUTION_SETTINGS);
  f.WriteInt(s.m_MaxSteps);
  f.WriteFloat(s.m_StopConvergence);
  f.WriteByte(s.m_UseAmbience);
  f.WriteByte(s.m_UseConvergence);
  f.WriteByte(s.m_UseGamma);
  f.WriteFloat(s.m_Gamma);
  f.WriteByte(s.m_DoSpecular);
  // Just the low eight bits are stored: 300 would be written as 44.
  f.WriteByte(static_cast<uint8_t>(s.m_SpecularLimit & 0xff));
  f.CloseBlock();

  f.StartBlock(ORV_SOLUTION_VIEWBLOCK);
  f.WriteMatrix(s.m_ViewProjection);
  f.WriteMatrix(s.m_ViewMatrix);
  f.WriteMatrix(s.m_ViewNormalMatrix);
  f.WriteFloat(s.m_ViewFovDegrees);
  f.WriteFloat(s.m_ViewAspect);
  f.WriteFloat(s.m_ViewNear);
  f.WriteFloat(s.m_ViewFar);
  f.WriteByte(s.m_ViewPerspective);
  f.CloseBlock();

  f.StartBlock(ORV_SOLUTION_PROGRESSBLOCK);
  f.WriteFloat(s.m_Convergence);
  f.WriteInt(s.m_StepsDone);
  f.CloseBlock();
}

bool ORV_Exporter::WriteFrame(int32_t, ORV_Environment* env) {
  if (!m_CBFile.IsOpen() || !env) return false;
  if (!m_CBFile.StartBlock(ORV_SOLUTION_ENVIRONMENT)) return false;
  // The result is not tested here, so that the block is closed even after a failed write;
  // HasFailed below reports the failure.
  env->Save(m_CBFile);
  const bool closed = m_CBFile.CloseBlock();
  return closed && !m_CBFile.HasFailed();
}
