#pragma once
// Base of everything a scene node can carry (geometry, cameras, lights). An
// object answers what it is (super-class, Class_ID), whether it renders, whether
// it converts to other object types, and how long its current state is valid.

#include <string>

#include "host/Class_ID.h"
#include "host/Interval.h"
#include "host/ObjectState.h"
#include "host/ReferenceTarget.h"

// Channels of an object's data, as bits (what a modifier uses or changes)...
constexpr uint32_t TOPO_CHANNEL = 0x01;
constexpr uint32_t GEOM_CHANNEL = 0x02;
constexpr uint32_t TEXMAP_CHANNEL = 0x04;
constexpr uint32_t VERTCOLOR_CHANNEL = 0x80;
// ...and as channel numbers (whose validity an object tracks).
constexpr int TOPO_CHAN_NUM = 0;
constexpr int GEOM_CHAN_NUM = 1;
constexpr int TEXMAP_CHAN_NUM = 2;
constexpr int VERTCOLOR_CHAN_NUM = 7;
constexpr int NUM_OBJ_CHANS = 8;

class Object : public ReferenceTarget {
 public:
  SClass_ID SuperClassID() override = 0;
  Class_ID ClassID() override = 0;
  virtual const char* GetObjectName() { return "Object"; }

  virtual int IsRenderable() { return 0; }
  virtual int IsParticleSystem() { return 0; }
  virtual int CanConvertToType(Class_ID) { return 0; }
  // The object converted to the given type; the object itself when it already
  // is one; null when it cannot convert. A new object belongs to the caller.
  virtual Object* ConvertToType(TimeValue, Class_ID) { return nullptr; }

  // The object as it stands at t (pipelines evaluate their stack here).
  virtual ObjectState Eval(TimeValue) { return ObjectState(this); }
  // How long the object's state at t stays valid: the intersection of its
  // channels' validities.
  virtual Interval ObjectValidity(TimeValue t);
  // Sets the validity of channel number nchan (0..7).
  void UpdateValidity(int nchan, Interval iv);
  Interval ChannelValidity(int nchan) const;

 private:
  Interval m_ChanValid[NUM_OBJ_CHANS] = {FOREVER(), FOREVER(), FOREVER(), FOREVER(),
                                         FOREVER(), FOREVER(), FOREVER(), FOREVER()};
};
