#pragma once
// The mouse position packed into a window message: x in the low 16 bits and
// y in the high 16 bits, each a signed 16-bit value (negative left of or
// above the window).

#include <cstdint>

#include "host/IPoint2.h"

IPoint2 Orv_GetPoint(int32_t packed);
