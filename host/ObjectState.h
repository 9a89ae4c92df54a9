#pragma once
// The result of evaluating a node's pipeline at one time: the object as the
// world sees it and how long that result stays valid.

#include "host/Interval.h"

class Object;

class ObjectState {
 public:
  ObjectState() = default;
  explicit ObjectState(Object* o) : obj(o) {}
  // The object's validity at t; empty without an object.
  Interval Validity(TimeValue t) const;

  Object* obj = nullptr;
};
