#pragma once
// ORV_LoadBudget: how much a solution file can still hold, so that counts
// read from it never make the reader allocate more than the file could
// describe. Starts at the unpacked bytes the rest of the file can yield (the
// bytes left, times the largest expansion of a zlib stream); every count
// read takes count x the smallest size of its record, and building the
// edges' element lists takes one unit per entry. A count that does not fit
// (or is negative) is refused.

#include <cstdint>

class ORV_CBFile;

// The smallest unpacked size of each record, in bytes.
inline constexpr int32_t ORV_RECORD_MININSTANCE = 166;
inline constexpr int32_t ORV_RECORD_MINSURFACE = 120;
inline constexpr int32_t ORV_RECORD_MINVERTEX = 40;
inline constexpr int32_t ORV_RECORD_MINEDGE = 20;
inline constexpr int32_t ORV_RECORD_MINPATCH = 49;
inline constexpr int32_t ORV_RECORD_MINELEMENT = 20;

class ORV_LoadBudget {
 public:
  // The budget of what file holds from its current position on.
  explicit ORV_LoadBudget(ORV_CBFile& file);
  explicit ORV_LoadBudget(int64_t bytes) : m_Bytes(bytes) {}

  // Takes count x size; false (nothing taken) for a negative count or when
  // the rest of the budget cannot pay for it.
  bool Take(int64_t count, int64_t size);
  int64_t Left() const { return m_Bytes; }

 private:
  int64_t m_Bytes;
};
