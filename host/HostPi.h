#pragma once
// π, named once for the host's angles (degrees, field of view, axis turns).

inline constexpr float HOST_PI = 3.14159265358979f;
