#pragma once
// ORV_Interval: a range of host time in ticks, both ends included.
//
// Contract: a plain value. Scene objects narrow an interval to their own
// validity by intersection: the later start and the earlier end.

#include <algorithm>
#include <cstdint>

#include "host/Interval.h"

class ORV_Interval {
 public:
  ORV_Interval() = default;
  ORV_Interval(int32_t start, int32_t end) : m_Start(start), m_End(end) {}
  explicit ORV_Interval(const Interval& host) : m_Start(host.Start()), m_End(host.End()) {}

  int32_t Start() const { return m_Start; }
  int32_t End() const { return m_End; }
  void Set(int32_t start, int32_t end) {
    m_Start = start;
    m_End = end;
  }
  // Narrows this interval to its intersection with other.
  ORV_Interval& operator&=(const ORV_Interval& other) {
    m_Start = std::max(m_Start, other.m_Start);
    m_End = std::min(m_End, other.m_End);
    return *this;
  }
  ORV_Interval& operator&=(const Interval& host) { return *this &= ORV_Interval(host); }
  // True once narrowing has left no time in the range.
  bool IsEmpty() const { return m_Start > m_End; }
  bool Contains(int32_t time) const { return time >= m_Start && time <= m_End; }
  bool operator==(const ORV_Interval& other) const { return m_Start == other.m_Start && m_End == other.m_End; }
  Interval ToHost() const { return Interval(m_Start, m_End); }

  int32_t m_Start = 0;
  int32_t m_End = 0;
};
