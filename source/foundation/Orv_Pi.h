#pragma once
// π, named once for the engine. Single precision: the engine's geometry and
// light are float, and a double sum that divides by it needs no more than the
// float's part in 10^7.

inline constexpr float ORV_PI = 3.14159265358979f;
