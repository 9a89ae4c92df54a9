#pragma once
// A range of host time in ticks, both ends included.

#include <algorithm>
#include <cstdint>

class ORV_Interval {
 public:
  ORV_Interval() = default;
  ORV_Interval(int32_t start, int32_t end) : m_Start(start), m_End(end) {}

  int32_t Start() const { return m_Start; }
  int32_t End() const { return m_End; }
  void Set(int32_t start, int32_t end) {
    m_Start = start;
    m_End = end;
  }
  // Narrows this interval to its intersection with other: the later start and
  // the earlier end.
  ORV_Interval& operator&=(const ORV_Interval& other) {
    m_Start = std::max(m_Start, other.m_Start);
    m_End = std::min(m_End, other.m_End);
    return *this;
  }
  bool Contains(int32_t time) const { return time >= m_Start && time <= m_End; }
  bool operator==(const ORV_Interval& other) const { return m_Start == other.m_Start && m_End == other.m_End; }

  int32_t m_Start = 0;
  int32_t m_End = 0;
};
