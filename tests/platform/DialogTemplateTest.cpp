// Orv_CheckDialogTemplate: the faults a template may hold are found before
// any window is built from it, each with its reason.

#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include "platform/Orv_DialogTemplate.h"

namespace {

using C = ORV_ControlClass;

// Resolves only id 7, so the table below can name one tooltip that exists (7) and one that does
// not (8).
const char* Strings(int id) { return id == 7 ? "seven" : nullptr; }

TEST(DialogTemplate, FaultsAreFoundWithTheirReason) {
  struct Case {
    const char* what;
    ORV_DialogControl control;
    const char* caption;
    int cx;
    std::string reason;  // empty: accepted
  };
  // This control goes into each dialog built below and owns id 3, so a case that reuses id 3 is a
  // duplicate.
  const ORV_DialogControl good{3, C::Button, "B", {40, 40, 20, 10}};
  // A rectangle may touch the edges but not cross them: 0 + 100 fits a width of 100, while 95 + 10
  // = 105 does not. The first case also covers the area of the fixed control, so overlap is no
  // fault.
  const Case cases[] = {
      {"a good control", {4, C::Button, "A", {0, 0, 100, 100}}, "T", 100, ""},
      {"a second label", {ORV_IDC_STATIC, C::Static, "L", {0, 0, 10, 10}}, "T", 100, ""},
      {"the same id twice", {3, C::Static, "L", {0, 0, 10, 10}}, "T", 100, "dialog 9, control 3 appears twice"},
      {"past the right edge",
       {4, C::Static, "L", {95, 0, 10, 10}},
       "T",
       100,
       "dialog 9, control 4 lies outside the dialog"},
      {"no width", {4, C::Static, "L", {5, 5, 0, 10}}, "T", 100, "dialog 9, control 4 lies outside the dialog"},
      {"above the top", {4, C::Static, "L", {5, -1, 5, 10}}, "T", 100, "dialog 9, control 4 lies outside the dialog"},
      {"a known tooltip", {4, C::CheckBox, "L", {5, 5, 5, 5}, 0, 7}, "T", 100, ""},
      {"an unknown tooltip",
       {4, C::CheckBox, "L", {5, 5, 5, 5}, 0, 8},
       "T",
       100,
       "dialog 9, control 4: no string 8 for its tooltip"},
      {"no caption", {4, C::Static, "L", {0, 0, 10, 10}}, "", 100, "dialog 9 has no caption"},
      {"no size", {4, C::Static, "L", {0, 0, 10, 10}}, "T", 0, "dialog 9 has no size"},
  };
  for (const Case& c : cases) {
    // A label with ORV_IDC_STATIC is already present, so the "second label" case proves that
    // labels may share that id.
    const ORV_DialogControl controls[] = {good, {ORV_IDC_STATIC, C::Static, "L", {0, 0, 10, 10}}, c.control};
    // Only the width varies. With width 0 the controls cannot fit either, yet the expected reason
    // is the missing size, so that fault must be the one reported.
    const ORV_DialogTemplate dialog{9, c.caption, c.cx, 100, controls, std::size(controls), Strings};
    std::string error;
    EXPECT_EQ(Orv_CheckDialogTemplate(dialog, error), c.reason.empty()) << c.what;
    // For an accepted template this also checks that the error text stays empty.
    EXPECT_EQ(error, c.reason) << c.what;
  }
}

TEST(DialogTemplate, FindGivesTheControlOfAnIdButNoLabel) {
  const ORV_DialogControl controls[] = {{ORV_IDC_STATIC, C::Static, "L", {0, 0, 1, 1}},
                                        {5, C::Button, "B", {0, 0, 1, 1}}};
  const ORV_DialogTemplate dialog{1, "T", 10, 10, controls, std::size(controls)};
  ASSERT_NE(dialog.Find(5), nullptr);
  EXPECT_STREQ(dialog.Find(5)->text, "B");
  EXPECT_EQ(dialog.Find(6), nullptr);
  // The label at index 0 does carry this id, but labels share it, so a lookup by it could not
  // single one out and gives null.
  EXPECT_EQ(dialog.Find(ORV_IDC_STATIC), nullptr);
}

}  // namespace
