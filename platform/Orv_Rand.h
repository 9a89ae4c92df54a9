#pragma once
// The engine's random numbers: the classic C run-time linear congruential
// generator (state * 214013 + 2531011, result bits 16..30), so that a seed gives
// the same sequence on every machine and 1/ORV_RAND_MAX scales a draw to [0, 1].
// The state is process-wide and guarded, like a C library's rand: a render seeds
// it on one thread and the calculation may draw from another.

#define ORV_RAND_MAX 32767

int Orv_Rand();
void Orv_SRand(unsigned int seed);
