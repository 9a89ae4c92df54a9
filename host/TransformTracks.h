#pragma once
// Keyframe tracks of a node's local transform: position, rotation and scale,
// each a list of keys in time order. A key's interpolation says how the value
// goes on to the next key: held (step) or blended (linear; rotations by
// spherical interpolation). Before the first key the first value holds,
// after the last key the last one. The local transform at t is
// pre * S(t) * R(t) * T(t) * post (points as row vectors, so scale applies
// first); pre and post carry fixed frames around the animated part (an
// imported camera's viewing frame, a file's axis and unit conversion).
//
// Evaluation narrows a validity interval to the time span over which the
// transform stays the same: forever for a track without change, the key span
// for a held or unchanging span, the instant t alone while a value moves.

#include <cstdint>
#include <vector>

#include "host/Interval.h"
#include "host/Matrix3.h"
#include "host/Point3.h"
#include "host/Quat.h"

enum class KeyInterp : uint8_t { Step = 0, Linear = 1 };

template <class T>
struct AnimKey {
  TimeValue time = 0;
  T value{};
  KeyInterp interp = KeyInterp::Linear;
};

class TransformTracks {
 public:
  std::vector<AnimKey<Point3>> position;
  std::vector<AnimKey<Quat>> rotation;
  std::vector<AnimKey<Point3>> scale;
  Matrix3 pre, post;

  // Sorts each track by time; of keys at the same time the last one given stays.
  void Sort();
  // True when some track has a value that changes.
  bool Animated() const;
  // The earliest and the latest key time of any track; false without keys.
  bool KeyRange(TimeValue& first, TimeValue& last) const;
  // The local transform at t; valid (when given) narrowed as described above.
  Matrix3 Evaluate(TimeValue t, Interval* valid = nullptr) const;
};
