/*
 * Splits a 32-bit value into two sign-extended 16-bit coordinates: 0xFFFF0005 gives (5, -1).
 */
#include "foundation/Orv_GetPoint.h"

IPoint2 Orv_GetPoint(int32_t packed) {
  const uint32_t bits = static_cast<uint32_t>(packed);
  return IPoint2(static_cast<int16_t>(bits & 0xffffu), static_cast<int16_t>(bits >> 16));
}
