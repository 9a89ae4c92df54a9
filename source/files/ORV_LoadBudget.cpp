#include "files/ORV_LoadBudget.h"

#include "files/ORV_CBFile.h"

namespace {
// No zlib stream unpacks to more than this many bytes per stored byte.
constexpr int64_t kMaxExpansion = 1032;
}  // namespace

ORV_LoadBudget::ORV_LoadBudget(ORV_CBFile& file) : m_Bytes(0) {
  const int32_t here = file.Position();
  if (here < 0 || !file.SeekEnd(0)) return;
  const int32_t end = file.Position();
  file.SeekSet(here);
  if (end > here) m_Bytes = static_cast<int64_t>(end - here) * kMaxExpansion;
}

bool ORV_LoadBudget::Take(int64_t count, int64_t size) {
  if (count < 0 || size < 0) return false;
  if (size > 0 && count > m_Bytes / size) return false;
  m_Bytes -= count * size;
  return true;
}
