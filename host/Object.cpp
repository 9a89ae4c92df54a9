/*
 * Intersects the validity of all channels, so one short-lived channel limits the whole object; an
 * out-of-range channel number changes nothing and reads as NEVER.
 */
#include "host/Object.h"

Interval ObjectState::Validity(TimeValue t) const { return obj ? obj->ObjectValidity(t) : NEVER(); }

Interval Object::ObjectValidity(TimeValue) {
  Interval iv = FOREVER();
  for (const Interval& c : m_ChanValid) iv &= c;
  return iv;
}

void Object::UpdateValidity(int nchan, Interval iv) {
  if (nchan >= 0 && nchan < NUM_OBJ_CHANS) m_ChanValid[nchan] = iv;
}

Interval Object::ChannelValidity(int nchan) const {
  return nchan >= 0 && nchan < NUM_OBJ_CHANS ? m_ChanValid[nchan] : NEVER();
}
