#pragma once
// Checks of the numbers given to orvane's options, as CLI11 validators whose
// messages a person reads: the text that is not a number is quoted
// ("'abc' is not a whole number"), and a number out of range is told the
// range in plain figures ("must be greater than 0"). CLI11 puts the option's
// name in front ("--steps: ...").

#include <CLI/CLI.hpp>

#include <limits>

inline constexpr double ORV_UNBOUNDED = std::numeric_limits<double>::infinity();

// A whole number from lo to hi.
CLI::Validator Orv_WholeNumber(long long lo, long long hi);
// A finite number at least lo (above lo when lowOpen) and at most hi
// (hi = ORV_UNBOUNDED: no upper limit).
CLI::Validator Orv_Number(double lo, bool lowOpen, double hi = ORV_UNBOUNDED);
