#include "platform/Orv_Rand.h"

#include <mutex>

namespace {
std::mutex g_RandLock;
unsigned int g_RandState = 1;  // the C run time's state before any seed
}  // namespace

int Orv_Rand() {
  std::lock_guard<std::mutex> hold(g_RandLock);
  g_RandState = g_RandState * 214013u + 2531011u;
  return static_cast<int>((g_RandState >> 16) & 0x7fff);
}

void Orv_SRand(unsigned int seed) {
  std::lock_guard<std::mutex> hold(g_RandLock);
  g_RandState = seed;
}
