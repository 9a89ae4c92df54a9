/*
 * Provides the face-map requirement flag and reduces a texture map's colour to one weighted
 * brightness value.
 */
#include "host/MtlBase.h"

#include "host/ShadeContext.h"
#include "host/Texmap.h"

unsigned MtlBase::Requirements(int) { return m_FaceMap ? MTLREQ_FACEMAP : 0u; }

float Texmap::EvalMono(ShadeContext& sc) {
  AColor c = EvalColor(sc);
  return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b;
}
