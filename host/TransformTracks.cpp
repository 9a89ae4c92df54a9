#include "host/TransformTracks.h"

#include <algorithm>

namespace {

Point3 Blend(const Point3& a, const Point3& b, float u) { return a + (b - a) * u; }
Quat Blend(const Quat& a, const Quat& b, float u) { return Slerp(a, b, u); }

template <class T>
void SortTrack(std::vector<AnimKey<T>>& keys) {
  std::stable_sort(keys.begin(), keys.end(), [](const AnimKey<T>& a, const AnimKey<T>& b) { return a.time < b.time; });
  // Of equal times the last given wins: keep the last of each run.
  std::vector<AnimKey<T>> kept;
  kept.reserve(keys.size());
  for (size_t i = 0; i < keys.size(); ++i)
    if (i + 1 == keys.size() || keys[i + 1].time != keys[i].time) kept.push_back(keys[i]);
  keys.swap(kept);
}

template <class T>
bool TrackChanges(const std::vector<AnimKey<T>>& keys) {
  for (size_t i = 1; i < keys.size(); ++i)
    if (!(keys[i].value == keys[0].value)) return true;
  return false;
}

// The pieces of a track: piece -1 before the first key, piece i from key i
// up to key i + 1, the last piece from the last key on. A piece is still
// when its value holds over it (held, or two equal keys).
template <class T>
class Pieces {
 public:
  explicit Pieces(const std::vector<AnimKey<T>>& keys) : m_Keys(keys), m_Last(int(keys.size()) - 1) {}
  // The piece t lies in.
  int Find(TimeValue t) const {
    if (t < m_Keys.front().time) return -1;
    const auto next = std::upper_bound(m_Keys.begin(), m_Keys.end(), t,
                                       [](TimeValue time, const AnimKey<T>& k) { return time < k.time; });
    return int(next - m_Keys.begin()) - 1;
  }
  bool Still(int p) const {
    return p < 0 || p >= m_Last || m_Keys[size_t(p)].interp == KeyInterp::Step ||
           m_Keys[size_t(p)].value == m_Keys[size_t(p) + 1].value;
  }
  const T& Start(int p) const { return m_Keys[size_t(std::max(p, 0))].value; }
  TimeValue Begin(int p) const { return p < 0 ? TIME_NegInfinity : m_Keys[size_t(p)].time; }
  TimeValue End(int p) const { return p >= m_Last ? TIME_PosInfinity : m_Keys[size_t(p) + 1].time - 1; }
  int Last() const { return m_Last; }
  // The longest span around piece p (still, of value v) of the same value.
  Interval Around(int p, const T& v) const {
    TimeValue begin = Begin(p), end = End(p);
    for (int j = p - 1; j >= -1 && Still(j) && Start(j) == v; --j) begin = Begin(j);
    int j = p + 1;
    for (; j <= m_Last && Still(j) && Start(j) == v; ++j) end = End(j);
    // A moving piece starts from its key's value.
    if (j <= m_Last && Start(j) == v) end = Begin(j);
    return Interval(begin, end);
  }

 private:
  const std::vector<AnimKey<T>>& m_Keys;
  int m_Last;
};

// The track's value at t, with valid narrowed to the span of the same value.
template <class T>
T EvaluateTrack(const std::vector<AnimKey<T>>& keys, TimeValue t, const T& none, Interval* valid) {
  if (keys.empty()) return none;
  if (!TrackChanges(keys)) return keys.front().value;
  const Pieces<T> pieces(keys);
  const int p = pieces.Find(t);
  if (pieces.Still(p)) {
    if (valid) *valid &= pieces.Around(p, pieces.Start(p));
    return pieces.Start(p);
  }
  const AnimKey<T>& a = keys[size_t(p)];
  const AnimKey<T>& b = keys[size_t(p) + 1];
  if (t == a.time) {
    // The key's own value, held since the still pieces before it.
    Interval span(t, t);
    if (pieces.Still(p - 1) && pieces.Start(p - 1) == a.value) span.SetStart(pieces.Around(p - 1, a.value).Start());
    if (valid) *valid &= span;
    return a.value;
  }
  if (valid) *valid &= Interval(t, t);
  const float u = float(double(t - a.time) / double(b.time - a.time));
  return Blend(a.value, b.value, u);
}

template <class T>
void ExtendRange(const std::vector<AnimKey<T>>& keys, TimeValue& first, TimeValue& last, bool& any) {
  if (keys.empty()) return;
  first = any ? std::min(first, keys.front().time) : keys.front().time;
  last = any ? std::max(last, keys.back().time) : keys.back().time;
  any = true;
}

}  // namespace

void TransformTracks::Sort() {
  SortTrack(position);
  SortTrack(rotation);
  SortTrack(scale);
}

bool TransformTracks::Animated() const {
  return TrackChanges(position) || TrackChanges(rotation) || TrackChanges(scale);
}

bool TransformTracks::KeyRange(TimeValue& first, TimeValue& last) const {
  bool any = false;
  ExtendRange(position, first, last, any);
  ExtendRange(rotation, first, last, any);
  ExtendRange(scale, first, last, any);
  return any;
}

Matrix3 TransformTracks::Evaluate(TimeValue t, Interval* valid) const {
  const Point3 s = EvaluateTrack(scale, t, Point3(1.0f, 1.0f, 1.0f), valid);
  const Quat r = EvaluateTrack(rotation, t, Quat(), valid);
  const Point3 p = EvaluateTrack(position, t, Point3(), valid);
  Matrix3 local = ScaleMatrix(s) * r.ToMatrix();
  local.SetTrans(p);
  return pre * local * post;
}
