/*
 * Matches a file extension, dot included, in any case: ".orv" becomes "*.ORV".
 */
#include "files/ORV_SolutionFormat.h"

#include "foundation/ORV_String.h"

bool Orv_IsSolutionExtension(const char* ext) {
  ORV_String pattern("*");
  pattern += ORV_String(ext);
  pattern.ToUpper();
  return pattern.Compare(ORV_SOLUTION_PATTERN);
}
