#pragma once
// The seed a render starts the random numbers with, so that a render repeats
// exactly. Tests seed with it to draw the sequence a render draws.

inline constexpr unsigned int ORV_RENDER_SEED = 420;
