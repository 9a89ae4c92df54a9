#include "host/Object.h"

Interval ObjectState::Validity(TimeValue t) const { return obj ? obj->ObjectValidity(t) : NEVER(); }

Interval Object::ObjectValidity(TimeValue) {
  Interval iv = m_TopoValid;
  iv &= m_GeomValid;
  iv &= m_TexValid;
  iv &= m_VCValid;
  return iv;
}

void Object::UpdateValidity(int channel, Interval iv) {
  if (channel & TOPO_CHANNEL) m_TopoValid = iv;
  if (channel & GEOM_CHANNEL) m_GeomValid = iv;
  if (channel & TEXMAP_CHANNEL) m_TexValid = iv;
  if (channel & VERTCOLOR_CHANNEL) m_VCValid = iv;
}

Interval Object::ChannelValidity(int channel) const {
  Interval iv = FOREVER();
  if (channel & TOPO_CHANNEL) iv &= m_TopoValid;
  if (channel & GEOM_CHANNEL) iv &= m_GeomValid;
  if (channel & TEXMAP_CHANNEL) iv &= m_TexValid;
  if (channel & VERTCOLOR_CHANNEL) iv &= m_VCValid;
  return iv;
}
