#pragma once
// Millisecond clock readings in place of the C run time's clock(): a monotonic
// clock, so elapsed times never jump with the wall clock.

#define ORV_CLOCKS_PER_SEC 1000

long Orv_Clock();
