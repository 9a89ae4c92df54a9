#include "apps/orvane/ORV_AppNumberChecks.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "apps/orvane/ORV_AppResponder.h"

namespace {

// A quoted piece of what the user typed is kept short.
constexpr size_t kMaxQuoted = 40;

std::string Quoted(const std::string& text) { return "'" + ORV_AppResponder::OneLine(text, kMaxQuoted) + "'"; }

std::string Figure(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

// The whole text read as a number of the kind (leading blanks aside, as
// strtoll and strtod allow); false when anything else is left.
bool ReadWhole(const std::string& text, long long& value) {
  if (text.empty()) return false;
  char* end = nullptr;
  errno = 0;
  value = std::strtoll(text.c_str(), &end, 10);
  return errno == 0 && end != text.c_str() && *end == '\0';
}

bool ReadNumber(const std::string& text, double& value) {
  if (text.empty()) return false;
  char* end = nullptr;
  value = std::strtod(text.c_str(), &end);
  return end != text.c_str() && *end == '\0' && std::isfinite(value);
}

std::string RangeText(double lo, bool lowOpen, double hi) {
  if (hi == ORV_UNBOUNDED) {
    if (lowOpen) return "must be greater than " + Figure(lo);
    return lo == 0.0 ? "must be 0 or more" : "must be at least " + Figure(lo);
  }
  if (lowOpen) return "must be greater than " + Figure(lo) + " and at most " + Figure(hi);
  return "must be from " + Figure(lo) + " to " + Figure(hi);
}

// The range as --help shows it after the option's type.
std::string HelpText(double lo, bool lowOpen, double hi) {
  const std::string low = (lowOpen ? "NUMBER > " : "NUMBER >= ") + Figure(lo);
  return hi == ORV_UNBOUNDED ? low : low + ", <= " + Figure(hi);
}

}  // namespace

CLI::Validator Orv_WholeNumber(long long lo, long long hi) {
  std::string range = "must be a whole number from " + std::to_string(lo) + " to " + std::to_string(hi);
  return CLI::Validator(
      [lo, hi, range](std::string& text) -> std::string {
        long long value = 0;
        double number = 0.0;
        if (!ReadWhole(text, value)) {
          // A number, but with a fraction or beyond the type's reach.
          if (ReadNumber(text, number)) return range;
          return Quoted(text) + " is not a whole number";
        }
        return value < lo || value > hi ? range : std::string();
      },
      "INT in [" + std::to_string(lo) + " - " + std::to_string(hi) + "]");
}

CLI::Validator Orv_Number(double lo, bool lowOpen, double hi) {
  const std::string range = RangeText(lo, lowOpen, hi);
  return CLI::Validator(
      [lo, lowOpen, hi, range](std::string& text) -> std::string {
        double value = 0.0;
        if (!ReadNumber(text, value)) return Quoted(text) + " is not a number";
        const bool low = lowOpen ? value <= lo : value < lo;
        return low || value > hi ? range : std::string();
      },
      HelpText(lo, lowOpen, hi));
}
