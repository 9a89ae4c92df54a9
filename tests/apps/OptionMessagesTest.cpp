// The messages of orvane's number options: text that is not a number is
// named as such, and a number out of range is told its range in plain
// figures, never in six decimals or hundreds of digits.

#include <gtest/gtest.h>

#include <CLI/CLI.hpp>

#include <algorithm>
#include <string>
#include <vector>

#include "apps/orvane/ORV_AppOptions.h"

namespace {

// The parse error of the solve options given args, or empty when they parse.
std::string ParseError(std::vector<std::string> args) {
  CLI::App app("test", "orvane");
  ORV_CalcOptions calc;
  ORV_SceneOptions scene;
  ORV_ImageOptions image;
  Orv_AddCalcOptions(app, calc);
  Orv_AddSceneArgument(app, scene);
  Orv_AddImageOptions(app, image);
  std::reverse(args.begin(), args.end());
  try {
    app.parse(args);
  } catch (const CLI::ParseError& e) {
    return e.what();
  }
  return std::string();
}

TEST(OptionMessagesTest, EachBadNumberGetsAMessageAPersonReads) {
  struct Case {
    std::vector<std::string> args;
    const char* message;
  };
  const Case cases[] = {
      {{"--steps", "abc"}, "--steps: 'abc' is not a whole number"},
      {{"--steps", "0"}, "--steps: must be a whole number from 1 to 1000000"},
      {{"--steps", "2.5"}, "--steps: must be a whole number from 1 to 1000000"},
      {{"--steps", "99999999999999999999"}, "--steps: must be a whole number from 1 to 1000000"},
      {{"--width", "12px"}, "--width: '12px' is not a whole number"},
      {{"--tolerance", "0"}, "--tolerance: must be greater than 0 and at most 1e+10"},
      {{"--patch-area", "-1"}, "--patch-area: must be 0 or more"},
      {{"--max-area", "0"}, "--max-area: must be greater than 0"},
      {{"--completion", "101"}, "--completion: must be from 0 to 100"},
      {{"--completion", "lots"}, "--completion: 'lots' is not a number"},
      {{"--gamma", "nan"}, "--gamma: 'nan' is not a number"},
      {{"--min-area", "inf"}, "--min-area: 'inf' is not a number"},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseError(c.args), c.message) << c.args[0] << " " << c.args[1];
}

TEST(OptionMessagesTest, AQuotedValueIsKeptShortAndOnOneLine) {
  const std::string message = ParseError({"--steps", std::string(500, 'x') + "\nmore"});
  EXPECT_LT(message.size(), 120u) << message;
  EXPECT_EQ(message.find('\n'), std::string::npos) << message;
  EXPECT_NE(message.find("is not a whole number"), std::string::npos) << message;
}

TEST(OptionMessagesTest, NumbersInRangeStillParse) {
  EXPECT_EQ(ParseError({"--steps", "1", "--tolerance", "1e-12", "--patch-area", "0", "--completion", "100", "--width",
                        "16384", "--gamma", "0.1"}),
            "");
}

}  // namespace
