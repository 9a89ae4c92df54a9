// The exclude/include dialog over the stand-in host's scene in a headless
// command panel: what it lists, its filters and modes, the display flags,
// the selection sets, and that only OK reaches the caller's list.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "host/GenLight.h"
#include "host/Interface.h"
#include "interface/ORV_DialogTemplates.h"
#include "interface/ORV_ExcludeDialog.h"
#include "interface/ORV_SystemPanels.h"
#include "platform/Orv_HeadlessCommandPanel.h"
#include "system/ORV_System.h"
#include "tests/support/ORV_SceneTestHelpers.h"

namespace {

using Page = ORV_HeadlessDialogPage;
using Strings = std::vector<std::string>;

// Reads a control back row by row in the page's own order, so a comparison checks sorting as well
// as content; a control without rows gives an empty vector.
Strings Items(const Page& page, int id) {
  Strings items;
  for (int i = 0; i < page.GetCount(id); ++i) items.push_back(page.GetString(id, i));
  return items;
}

// A name without text becomes "", because building a std::string from a null pointer is undefined.
Strings Names(const ORV_NameTable& list) {
  Strings names;
  for (const ORV_String& name : list) names.push_back(name.GetText() ? name.GetText() : "");
  return names;
}

ORV_NameTable ListOf(const Strings& names, bool include) {
  ORV_NameTable list;
  for (const std::string& name : names) list.Append(ORV_String(name.c_str()));
  list.m_Include = include;
  return list;
}

class ExcludeDialogTest : public ::testing::Test {
 protected:
  // Reset comes first so that nodes left by an earlier test cannot appear in the lists. The names
  // are created unsorted and in mixed case on purpose: ignoring case they sort as apple, box,
  // Cone, Hidden, while a plain byte order would put Cone and Hidden first.
  void SetUp() override {
    GetCOREInterface()->Reset();
    GetCOREInterface()->SetCommandPanel(&m_Panel);
    for (const char* name : {"box", "Cone", "apple", "Hidden"}) Tri(name);
    GetCOREInterface()->GetINodeByName("Hidden")->Hide(true);
    GetCOREInterface()->CreateObjectNode(new ORV_TestLight(GenLight::OmniClassID()), "Omni01");
  }
  // The panel is a member of the fixture, so the interface has to drop its pointer before the
  // fixture is destroyed.
  void TearDown() override {
    GetCOREInterface()->SetCommandPanel(nullptr);
    GetCOREInterface()->Reset();
  }
  static INode* Tri(const char* name) {
    return Orv_TestTriangleNode(name, {Point3(0, 0, 0), Point3(1, 0, 0), Point3(0, 1, 0)});
  }
  // Runs the dialog on list with flags; user acts on the open dialog.
  int Run(ORV_NameTable& list, uint8_t flags, const std::function<void(Page&)>& user) {
    // The lambda holds user by reference, which is valid until Run returns; a dialog opened later
    // needs its own SetModalUser call first.
    m_Panel.SetModalUser([&](Page& page) { user(page); });
    ORV_ExcludeDialog dialog;
    return dialog.Display(&m_System, list, nullptr, flags);
  }
  // Delivers the notification alone and leaves the check mark as it is, so a test that changes a
  // check box or mode button sets the mark itself beforehand.
  static void Click(Page& page, int id) { page.Send({ORV_DialogMessageType::Command, id, ORV_NOTIFY_CLICKED}); }
  // The mark is flipped before the click is sent, so the dialog finds the new state when it
  // handles the message.
  static void Toggle(Page& page, int id) {
    page.CheckItem(id, !page.IsItemChecked(id));
    Click(page, id);
  }
  // Selects the rows of list box id that show the names, then presses button.
  static void Move(Page& page, int id, const Strings& names, int button) {
    // Rows are matched by their full text, case included. A name that is not in the list is
    // skipped without an error, and the button is then pressed with whatever is selected.
    for (int i = 0; i < page.GetCount(id); ++i)
      for (const std::string& name : names)
        if (page.GetString(id, i) == name) page.SetItemSelected(id, i, true);
    Click(page, button);
  }

  ORV_System m_System;
  ORV_HeadlessCommandPanel m_Panel;
};

TEST_F(ExcludeDialogTest, ListsSceneObjectsSortedIgnoringCaseWithoutThoseInTheList) {
  ORV_NameTable list = ListOf({"Cone"}, false);
  // Filled while the dialog is open, because the page is at hand only inside the callback, and
  // compared after Run has returned.
  Strings scene, listed;
  std::string caption, mode;
  Run(list, 0, [&](Page& page) {
    scene = Items(page, ORV_IDC_EXCL_SCENE);
    listed = Items(page, ORV_IDC_EXCL_LIST);
    caption = page.GetCaption();
    mode = page.GetItemText(ORV_IDC_EXCL_MODETEXT);
    EXPECT_TRUE(page.IsItemChecked(ORV_IDC_EXCL_EXCLUDE));
    EXPECT_FALSE(page.IsItemChecked(ORV_IDC_EXCL_INCLUDE));
    EXPECT_TRUE(page.IsItemChecked(ORV_IDC_EXCL_GEOMETRY));
    EXPECT_TRUE(page.IsItemChecked(ORV_IDC_EXCL_LIGHTS));
  });
  // Hidden geometry is listed too; the light comes with the lights filter.
  EXPECT_EQ(scene, (Strings{"apple", "box", "Hidden", "Omni01"}));
  EXPECT_EQ(listed, Strings{"Cone"});
  EXPECT_EQ(caption, "Exclude Objects");
  EXPECT_EQ(mode, "Exclude Objects");
}

TEST_F(ExcludeDialogTest, OkKeepsTheEditedNamesAndMode) {
  ORV_NameTable list = ListOf({"Cone", "box"}, false);
  const int result = Run(list, 0, [&](Page& page) {
    // Added names go to the end of the list in scene order, so Cone, box becomes Cone, box, apple,
    // Omni01. They leave the scene list at the same time, where Hidden alone remains.
    Move(page, ORV_IDC_EXCL_SCENE, {"apple", "Omni01"}, ORV_IDC_EXCL_ADD);
    EXPECT_EQ(Items(page, ORV_IDC_EXCL_LIST), (Strings{"Cone", "box", "apple", "Omni01"}));
    EXPECT_EQ(Items(page, ORV_IDC_EXCL_SCENE), Strings{"Hidden"});
    // Removing box keeps the order of the others, which gives the Cone, apple, Omni01 expected
    // after OK.
    Move(page, ORV_IDC_EXCL_LIST, {"box"}, ORV_IDC_EXCL_REMOVE);
    page.CheckItem(ORV_IDC_EXCL_EXCLUDE, false);
    page.CheckItem(ORV_IDC_EXCL_INCLUDE, true);
    Click(page, ORV_IDC_EXCL_INCLUDE);
    EXPECT_EQ(page.GetCaption(), "Include Objects");
    EXPECT_EQ(page.GetItemText(ORV_IDC_EXCL_MODETEXT), "Include Objects");
    Click(page, ORV_IDC_EXCL_OK);
  });
  EXPECT_EQ(result, 1);
  EXPECT_EQ(Names(list), (Strings{"Cone", "apple", "Omni01"}));
  EXPECT_TRUE(list.m_Include);
}

TEST_F(ExcludeDialogTest, CancelAndTheCloseBoxLeaveTheListExactlyAsItWas) {
  // Both ways of leaving run the same edits. The list is built inside the loop, so the second pass
  // does not depend on what the first one left.
  for (bool closeBox : {false, true}) {
    ORV_NameTable list = ListOf({"Cone"}, false);
    const int result = Run(list, 0, [&](Page& page) {
      Move(page, ORV_IDC_EXCL_SCENE, {"apple"}, ORV_IDC_EXCL_ADD);
      Move(page, ORV_IDC_EXCL_LIST, {"Cone"}, ORV_IDC_EXCL_REMOVE);
      // By now names were added, removed and cleared, and the mode is switched next, so an
      // unchanged list after closing shows that the edits never reached the caller.
      Click(page, ORV_IDC_EXCL_CLEAR);
      page.CheckItem(ORV_IDC_EXCL_EXCLUDE, false);
      Click(page, ORV_IDC_EXCL_INCLUDE);
      if (closeBox)
        page.Send({ORV_DialogMessageType::Close});
      else
        Click(page, ORV_IDC_EXCL_CANCEL);
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(Names(list), Strings{"Cone"});
    EXPECT_FALSE(list.m_Include);
  }
}

TEST_F(ExcludeDialogTest, ANameAlreadyListedCannotBeAddedTwice) {
  ORV_NameTable list = ListOf({"box"}, false);
  Run(list, 0, [&](Page& page) {
    // box is missing from the scene list because it is already listed, so it cannot be picked
    // again.
    EXPECT_EQ(Items(page, ORV_IDC_EXCL_SCENE), (Strings{"apple", "Cone", "Hidden", "Omni01"}));
    Move(page, ORV_IDC_EXCL_SCENE, {"apple"}, ORV_IDC_EXCL_ADD);
    // The scene list was refilled: its selection went with it.
    Click(page, ORV_IDC_EXCL_ADD);
    Click(page, ORV_IDC_EXCL_OK);
  });
  EXPECT_EQ(Names(list), (Strings{"box", "apple"}));
}

TEST_F(ExcludeDialogTest, TheFiltersChooseWhatTheSceneListShows) {
  ORV_NameTable list;
  Run(list, 0, [&](Page& page) {
    // The two filters work independently and the scene list is rebuilt at each click: geometry off
    // leaves the light, both off leave nothing, and geometry back on returns the four triangle
    // nodes in sorted order.
    Toggle(page, ORV_IDC_EXCL_GEOMETRY);
    EXPECT_EQ(Items(page, ORV_IDC_EXCL_SCENE), Strings{"Omni01"});
    Toggle(page, ORV_IDC_EXCL_LIGHTS);
    EXPECT_EQ(Items(page, ORV_IDC_EXCL_SCENE), Strings{});
    Toggle(page, ORV_IDC_EXCL_GEOMETRY);
    EXPECT_EQ(Items(page, ORV_IDC_EXCL_SCENE), (Strings{"apple", "box", "Cone", "Hidden"}));
  });
}

struct FlagCase {
  uint8_t flags;
  bool geometry, lights, filtersEnabled;
  // include is the expected mode when modeEnabled is false. With a free mode it merely picks the
  // list's starting mode and is not compared.
  bool include, modeEnabled;
};

TEST_F(ExcludeDialogTest, TheDisplayFlagsFixFiltersAndMode) {
  // Flag 1 limits the list to geometry and 2 to lights; 3 has both bits and behaves like 1. Flag 4
  // fixes include mode and 8 exclude mode; 12 has both bits and behaves like 8. The 5 combines 1
  // and 4, showing that filter and mode bits act side by side.
  const FlagCase cases[] = {
      {0, true, true, true, false, true},   {1, true, false, false, false, true}, {2, false, true, false, false, true},
      {3, true, false, false, false, true}, {4, true, true, true, true, false},   {8, true, true, true, false, false},
      {12, true, true, true, false, false}, {5, true, false, false, true, false},
  };
  for (const FlagCase& c : cases) {
    // The cast makes the trace print a number; a uint8_t would be streamed as a character.
    SCOPED_TRACE(int(c.flags));
    // The list starts in the opposite mode of what a fixed mode sets.
    ORV_NameTable list = ListOf({}, !c.include);
    Run(list, c.flags, [&](Page& page) {
      EXPECT_EQ(page.IsItemChecked(ORV_IDC_EXCL_GEOMETRY), c.geometry);
      EXPECT_EQ(page.IsItemChecked(ORV_IDC_EXCL_LIGHTS), c.lights);
      EXPECT_EQ(page.IsItemEnabled(ORV_IDC_EXCL_GEOMETRY), c.filtersEnabled);
      EXPECT_EQ(page.IsItemEnabled(ORV_IDC_EXCL_LIGHTS), c.filtersEnabled);
      EXPECT_EQ(page.IsItemEnabled(ORV_IDC_EXCL_EXCLUDE), c.modeEnabled);
      EXPECT_EQ(page.IsItemEnabled(ORV_IDC_EXCL_INCLUDE), c.modeEnabled);
      if (!c.modeEnabled) {
        EXPECT_EQ(page.IsItemChecked(ORV_IDC_EXCL_INCLUDE), c.include);
      }
      Click(page, ORV_IDC_EXCL_OK);
    });
    // A fixed mode is written to the list on OK. For flags 8 the list starts in include mode and
    // must come back in exclude mode.
    if (!c.modeEnabled) {
      EXPECT_EQ(list.m_Include, c.include);
    }
  }
}

TEST_F(ExcludeDialogTest, ASelectionSetSelectsExactlyItsObjects) {
  Interface* ip = GetCOREInterface();
  ip->AddNewNamedSelSet({ip->GetINodeByName("box"), ip->GetINodeByName("Omni01")}, "Set A");
  ip->AddNewNamedSelSet({}, "Empty");
  ORV_NameTable list;
  Run(list, 0, [&](Page& page) {
    // The sets appear in the order they were created, not sorted by name.
    EXPECT_EQ(Items(page, ORV_IDC_EXCL_SELSETS), (Strings{"Set A", "Empty"}));
    // apple is selected by hand so that the result {1, 4} proves that the set replaces the earlier
    // selection. The rows are apple 0, box 1, Cone 2, Hidden 3, Omni01 4.
    page.SetItemSelected(ORV_IDC_EXCL_SCENE, 0, true);  // apple
    page.SetSelection(ORV_IDC_EXCL_SELSETS, 0);
    page.Send({ORV_DialogMessageType::Command, ORV_IDC_EXCL_SELSETS, ORV_NOTIFY_SELCHANGE});
    EXPECT_EQ(page.GetSelectedItems(ORV_IDC_EXCL_SCENE), (std::vector<int>{1, 4}));  // box, Omni01
    // Choosing a set without nodes leaves the selection of the previous set standing instead of
    // clearing it.
    page.SetSelection(ORV_IDC_EXCL_SELSETS, 1);
    page.Send({ORV_DialogMessageType::Command, ORV_IDC_EXCL_SELSETS, ORV_NOTIFY_SELCHANGE});
    EXPECT_EQ(page.GetSelectedItems(ORV_IDC_EXCL_SCENE), (std::vector<int>{1, 4}));
  });
}

TEST_F(ExcludeDialogTest, WithoutACommandPanelNothingChanges) {
  GetCOREInterface()->SetCommandPanel(nullptr);
  // The list starts in include mode, so a reset to the default mode would show as well as a lost
  // name.
  ORV_NameTable list = ListOf({"box"}, true);
  ORV_ExcludeDialog dialog;
  EXPECT_EQ(dialog.Display(&m_System, list, nullptr, 0), 0);
  EXPECT_EQ(Names(list), Strings{"box"});
  EXPECT_TRUE(list.m_Include);
}

TEST_F(ExcludeDialogTest, ThePanelsEditTheGlobalListAndThePriorityList) {
  ORV_SystemPanels panels(&m_System);
  panels.BeginEditParams();
  m_System.SetEnableOrvane(true, false);
  m_Panel.SetModalUser([&](Page& page) {
    Move(page, ORV_IDC_EXCL_SCENE, {"box"}, ORV_IDC_EXCL_ADD);
    // Include is not checked by hand here: clearing Exclude and clicking Include is enough for the
    // list to end in include mode.
    page.CheckItem(ORV_IDC_EXCL_EXCLUDE, false);
    Click(page, ORV_IDC_EXCL_INCLUDE);
    Click(page, ORV_IDC_EXCL_OK);
  });
  ORV_DialogPage& settings = *panels.GetSettingsPage();
  // The modal dialog runs inside this Send, so the edited list and the new button text can be read
  // on the next lines.
  settings.Send({ORV_DialogMessageType::Command, ORV_IDC_SET_GLOBALEXCLUDE, ORV_NOTIFY_CLICKED});
  EXPECT_EQ(Names(m_System.m_GlobalExclude), Strings{"box"});
  EXPECT_TRUE(m_System.m_GlobalExclude.m_Include);
  EXPECT_EQ(settings.GetItemText(ORV_IDC_SET_GLOBALEXCLUDE), "Global Include...");

  // The priority list is of geometry in include mode: the light is not offered.
  Strings offered;
  // Replaces the first user before the second button is pressed; otherwise the steps for the
  // global list would run again on the priority list.
  m_Panel.SetModalUser([&](Page& page) {
    offered = Items(page, ORV_IDC_EXCL_SCENE);
    Move(page, ORV_IDC_EXCL_SCENE, {"Cone"}, ORV_IDC_EXCL_ADD);
    Click(page, ORV_IDC_EXCL_OK);
  });
  settings.Send({ORV_DialogMessageType::Command, ORV_IDC_SET_PRIORITYLIST, ORV_NOTIFY_CLICKED});
  // box is still offered although the global list holds it, since a dialog leaves out the names of
  // the list it edits and not those of other lists.
  EXPECT_EQ(offered, (Strings{"apple", "box", "Cone", "Hidden"}));
  EXPECT_EQ(Names(m_System.m_PriorityList), Strings{"Cone"});
  EXPECT_TRUE(m_System.m_PriorityList.m_Include);
  panels.EndEditParams();
}

}  // namespace
