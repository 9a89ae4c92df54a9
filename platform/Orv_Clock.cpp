/*
 * Counts milliseconds from its own first call, so only differences between readings matter.
 */
#include "platform/Orv_Clock.h"

#include <chrono>

long Orv_Clock() {
  static const auto start = std::chrono::steady_clock::now();
  return static_cast<long>(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
}
