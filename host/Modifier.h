#pragma once
// A modifier: an operation in a node's modifier stack that changes the object
// below it when the stack is evaluated (object-space modifier). It says what
// input it takes, which channels it reads and writes, and how long its own
// effect stays valid. ModContext is the data one application of a modifier
// keeps in one stack; a modifier shared by several nodes has one context per
// stack.

#include <cstdint>

#include "host/Box3.h"
#include "host/Class_ID.h"
#include "host/Interval.h"
#include "host/Matrix3.h"
#include "host/ObjectState.h"
#include "host/ReferenceTarget.h"

class INode;

class ModContext {
 public:
  Matrix3 tm;
  Box3 box;
  void* localData = nullptr;  // owned by the modifier that put it there
};

class Modifier : public ReferenceTarget {
 public:
  SClass_ID SuperClassID() override { return OSM_CLASS_ID; }
  Class_ID ClassID() override = 0;
  virtual const char* GetObjectName() { return "Modifier"; }
  // The object type the modifier works on.
  virtual Class_ID InputType() { return triObjectClassID; }
  // Channel bits (TOPO_CHANNEL, ... of Object.h).
  virtual uint32_t ChannelsUsed() = 0;
  virtual uint32_t ChannelsChanged() = 0;
  virtual Interval LocalValidity(TimeValue) { return FOREVER(); }
  // Changes os->obj (an object of InputType, owned by the stack) at t.
  virtual void ModifyObject(TimeValue t, ModContext& mc, ObjectState* os, INode* node) = 0;

  bool IsEnabled() const { return m_Enabled; }
  void SetEnabled(bool on) {
    m_Enabled = on;
    NotifyDependents(FOREVER(), PART_ALL, REFMSG_CHANGE);
  }

 private:
  bool m_Enabled = true;
};
