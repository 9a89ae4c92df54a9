/*
 * Keeps the range over which a value holds as two inclusive ticks, and narrows it by intersection.
 * Starting from FOREVER() and applying &= with the range of each input leaves only the times at
 * which all of them hold. The setters don't order the ends, so Empty() decides what counts as no
 * time.
 */
#pragma once
// Host time: signed ticks (4800 a second), and the closed interval of times over
// which a value is valid.

#include <algorithm>
#include <climits>

typedef int TimeValue;

#define TIME_NegInfinity INT_MIN
#define TIME_PosInfinity INT_MAX

class Interval {
 public:
  Interval() = default;  // empty
  Interval(TimeValue s, TimeValue e) : m_Start(s), m_End(e) {}
  TimeValue Start() const { return m_Start; }
  TimeValue End() const { return m_End; }
  void Set(TimeValue s, TimeValue e) {
    m_Start = s;
    m_End = e;
  }
  void SetStart(TimeValue s) { m_Start = s; }
  void SetEnd(TimeValue e) { m_End = e; }
  void SetInfinite() { Set(TIME_NegInfinity, TIME_PosInfinity); }
  void SetEmpty() { Set(TIME_NegInfinity, TIME_NegInfinity); }
  void SetInstant(TimeValue t) { Set(t, t); }
  // Both ends at TIME_NegInfinity mean empty, so an instant at that tick counts as empty too.
  bool Empty() const { return m_Start > m_End || (m_Start == TIME_NegInfinity && m_End == TIME_NegInfinity); }
  bool InInterval(TimeValue t) const { return !Empty() && t >= m_Start && t <= m_End; }
  // Intersection.
  Interval& operator&=(const Interval& b) {
    // Disjoint ranges end up reversed: [0, 10] and [20, 30] give [20, 10], which is Empty() but
    // not == NEVER().
    m_Start = std::max(m_Start, b.m_Start);
    m_End = std::min(m_End, b.m_End);
    return *this;
  }
  bool operator==(const Interval& b) const { return m_Start == b.m_Start && m_End == b.m_End; }

 private:
  TimeValue m_Start = TIME_NegInfinity;
  TimeValue m_End = TIME_NegInfinity;
};

inline Interval FOREVER() { return Interval(TIME_NegInfinity, TIME_PosInfinity); }
inline Interval NEVER() { return Interval(); }
