// The macro script: the shipped file holds the eight toolbar macros, and the
// reader refuses every malformed entry with a line naming it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/MacroScript.h"

namespace {

TEST(MacroScript, TheShippedFileHoldsTheEightMacros) {
  std::vector<MacroButton> macros;
  std::string error;
  ASSERT_TRUE(ReadMacroScript(ORV_MACRO_SCRIPT_FILE, macros, error)) << error;
  // Each row holds name, tooltip and body in the order the script lists them. The loop compares by
  // index, so moving an entry in the script fails here even if its text is unchanged.
  const std::vector<std::vector<std::string>> expected = {
      {"OrvaneReset", "Reset Radiosity Solution", "orvaneReset"},
      {"OrvaneAbout", "About Orvane Global Illumination Tools", "orvaneAbout"},
      {"OrvaneKeepMesh", "Reset Radiosity Solution (Keep Mesh)", "orvaneResetKeepMesh"},
      {"OrvaneLoadSolution", "Load A Radiosity Solution", "orvaneLoadSolution"},
      {"OrvaneSaveSolution", "Save A Radiosity Solution", "orvaneSaveSolution"},
      {"OrvaneUpdateVertexColors", "Update Vertex Colors", "orvaneUpdateVertexColors"},
      {"OrvaneRemVertexColors", "Remove Vertex Colors", "orvaneRemVertexColors"},
      {"OrvaneSystemLog", "Display The Orvane System Log", "orvaneSystemLog"},
  };
  // Has to stop the test on a mismatch: the loop runs to macros.size() and indexes expected with
  // the same i, so a longer script would read past its end.
  ASSERT_EQ(macros.size(), expected.size());
  for (size_t i = 0; i < macros.size(); ++i) {
    SCOPED_TRACE(macros[i].name);
    EXPECT_EQ(macros[i].name, expected[i][0]);
    EXPECT_EQ(macros[i].tooltip, expected[i][1]);
    EXPECT_EQ(macros[i].body, expected[i][2]);
    EXPECT_EQ(macros[i].category, "Orvane");
    EXPECT_EQ(macros[i].iconGroup, "Systems");
    EXPECT_EQ(macros[i].iconIndex, 1);
  }
}

// Wraps the given fields into a script with a single entry. A case can therefore stop at the field
// it breaks: an entry with only a bad name is reported for its name, not for the category it also
// lacks.
std::string One(const std::string& fields) { return "{\"macros\": [{" + fields + "}]}"; }
const std::string kGood =
    "\"name\": \"M\", \"category\": \"C\", \"tooltip\": \"T\", \"icon\": [\"G\", 2], \"body\": \"b\"";

TEST(MacroScript, MalformedEntriesAreRefusedWithTheirPlace) {
  // One character over the limit. The message expected for it quotes 256, so that text and
  // MACRO_MAX_TEXT have to change together.
  const std::string longText(MACRO_MAX_TEXT + 1, 'x');
  struct Case {
    std::string text;
    std::string message;
  } cases[] = {
      {"{\"macros\": [", "not JSON"},
      {"[]", "no \"macros\" list"},
      {"{\"macros\": {}}", "no \"macros\" list"},
      {"{\"macros\": [3]}", "macro 1 is not an object"},
      {One("\"category\": \"C\""), "macro 1: \"name\" must be a text"},
      {One("\"name\": \"two words\""), "the name must be letters, digits and '_'"},
      {One("\"name\": \"M\", \"category\": 5"), "macro 1 (M): \"category\" must be a text"},
      {One("\"name\": \"M\", \"category\": \"C\", \"tooltip\": \"" + longText + "\""), "1 to 256 characters"},
      {One("\"name\": \"M\", \"category\": \"C\", \"tooltip\": \"T\", \"icon\": [\"G\", 0]"), "\"icon\" must be"},
      {One("\"name\": \"M\", \"category\": \"C\", \"tooltip\": \"T\", \"icon\": [\"G\", 1], \"body\": \"\""),
       "\"body\" must have"},
      {"{\"macros\": [{" + kGood + "}, {" + kGood + "}]}", "macro 2: the name M is used twice"},
  };
  for (const Case& c : cases) {
    // Cut to 120 characters because the over-long tooltip would otherwise flood the failure
    // output.
    SCOPED_TRACE(c.text.substr(0, 120));
    // Starts with one default entry, so a size of 1 afterwards shows that a refused script neither
    // cleared the list nor added to it. The duplicate-name case tests this hardest, as its first
    // entry is valid by itself.
    std::vector<MacroButton> macros(1);
    std::string error;
    EXPECT_FALSE(ParseMacroScript(c.text, macros, error));
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
    EXPECT_EQ(macros.size(), 1u);  // untouched
  }
  std::vector<MacroButton> macros;
  std::string error;
  // The counterpart to the refusals: kGood is accepted alone, so the duplicate case above can only
  // have failed for the repeated name.
  ASSERT_TRUE(ParseMacroScript(One(kGood), macros, error)) << error;
  EXPECT_EQ(macros[0].iconIndex, 2);
  EXPECT_FALSE(ReadMacroScript("/nonexistent/macros.json", macros, error));
}

}  // namespace
