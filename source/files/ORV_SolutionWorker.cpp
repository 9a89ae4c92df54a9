/*
 * Supplies the names, file type and request copy that solution workers share.
 */
#include "files/ORV_SolutionWorker.h"

#include "files/ORV_SolutionFormat.h"
#include "foundation/ORV_String.h"

const char* ORV_SolutionWorker::GetName() const { return ORV_SOLUTION_WORKERNAME; }
const char* ORV_SolutionWorker::GetTypeName() const { return ORV_SOLUTION_WORKERNAME; }
const char* ORV_SolutionWorker::GetFileDescription() { return ORV_SOLUTION_DESCRIPTION; }
const char* ORV_SolutionWorker::GetFilePattern() { return ORV_SOLUTION_PATTERN; }

// The dot must be part of ext: ".orv" becomes "*.ORV" and matches, "orv" becomes "*ORV" and does
// not.
bool ORV_SolutionWorker::CheckExtension(const char* ext) {
  ORV_String pattern("*");
  pattern += ORV_String(ext);
  pattern.ToUpper();
  return pattern.Compare(GetFilePattern());
}

void ORV_SolutionWorker::TakeParams(const ORV_IOParams& params) {
  m_Params = params;
  // System() dereferences the state looked up from this pointer, so null is replaced here.
  if (!m_Params.m_System) m_Params.m_System = Orv_GetSharedSystem();
}
