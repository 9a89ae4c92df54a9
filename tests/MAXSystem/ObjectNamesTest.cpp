// Duplicate object names: finding them, asking the user and renaming them
// through the host's unique-name operation, with and without the progress
// window.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "MAXSystem/ORV_MAXInterface.h"
#include "MAXSystem/Orv_ObjectNames.h"
#include "platform/Orv_MessageBox.h"
#include "system/ORV_System.h"
#include "tests/support/ORV_SceneTestHelpers.h"

namespace {

using Strings = std::vector<std::string>;

// Records what the renaming window shows; presses its button on the given
// rename (1-based) and once renaming is complete.
struct RenameRecord {
  std::vector<std::string> titles, buttons, oldNames, newNames;
};

// Only records and checks the row order; the button presses come from the message pumps the tests
// install. The record is shared, so a test can read it after the window object is gone.
class ScriptedRenameView : public ORV_RenameProgressView {
 public:
  explicit ScriptedRenameView(std::shared_ptr<RenameRecord> record) : m_Record(std::move(record)) {}
  void SetTitle(const char* text) override { m_Record->titles.push_back(text); }
  // Joins id and text, so a relabelled button reads as "1 Stop" and later "1 Close".
  void SetButtonText(int id, const char* text) override {
    m_Record->buttons.push_back(std::to_string(id) + " " + text);
  }
  void InsertRow(int row, const char* oldName) override {
    // Rows must arrive as 0, 1, 2 without gaps: the row has to equal the number of names stored so
    // far.
    EXPECT_EQ(row, int(m_Record->oldNames.size()));
    m_Record->oldNames.push_back(oldName);
  }
  void SetNewName(int row, const char* newName) override {
    // New names follow the same order but may end early, when the renaming is stopped.
    EXPECT_EQ(row, int(m_Record->newNames.size()));
    m_Record->newNames.push_back(newName);
  }

 private:
  std::shared_ptr<RenameRecord> m_Record;
};

class ObjectNamesTest : public ::testing::Test {
 protected:
  void SetUp() override { GetCOREInterface()->Reset(); }
  void TearDown() override {
    // The installed callbacks capture locals of the test by reference, so they must be cleared
    // before another test can trigger them.
    Orv_SetDuplicatesDlg(nullptr);
    Orv_SetRenameProgressFactory(nullptr);
    GetCOREInterface()->SetMessagePump(nullptr);
    GetCOREInterface()->Reset();
  }
  // A triangle node with exactly this name (the host would make it unique).
  INode* Named(const char* name) {
    INode* node = Orv_TestTriangleNode("Tmp", {Point3(0, 0, 0), Point3(1, 0, 0), Point3(0, 1, 0)});
    node->SetName(name);
    return node;
  }
  // Lists the root's children in order, which the expected lists below match to the order of the
  // Named calls.
  Strings SceneNames() {
    Strings names;
    INode* root = GetCOREInterface()->GetRootNode();
    for (int i = 0; i < root->NumberOfChildren(); ++i) names.push_back(root->GetChildNode(i)->GetName());
    return names;
  }
  void InstallView() {
    m_Record = std::make_shared<RenameRecord>();
    // The factory holds its own share of the record made just above, so the record has to be
    // created first.
    Orv_SetRenameProgressFactory([record = m_Record] { return std::make_unique<ScriptedRenameView>(record); });
  }

  ORV_System m_System;
  std::shared_ptr<RenameRecord> m_Record;
};

TEST_F(ObjectNamesTest, DuplicatesAreExactNamesListedInCollectionOrder) {
  INode* a = Named("Box");
  Named("box");  // differs in case only
  INode* c = Named("Box");
  INode* d = Named("");
  Named("Sphere");
  INode* f = Named("");
  ORV_Table<INode*> nodes, duplicates;
  Orv_CollectNamedGeometry(0, nodes);
  ASSERT_EQ(nodes.Count(), 6);
  Orv_FindDuplicateNames(nodes, duplicates);
  // Both "Box" nodes and both unnamed ones count; an empty name is compared like any other, while
  // "box" and "Sphere" stay out.
  ASSERT_EQ(duplicates.Count(), 4);
  EXPECT_EQ(duplicates[0], a);
  EXPECT_EQ(duplicates[1], c);
  EXPECT_EQ(duplicates[2], d);
  EXPECT_EQ(duplicates[3], f);

  // Sorting ignores case and keeps collection order among ties, so "box" lands between the two
  // "Box" nodes. Exact duplicates are therefore not always neighbours in this order.
  Orv_SortNodesByName(nodes);
  Strings sorted;
  for (INode* n : nodes) sorted.push_back(n->GetName());
  EXPECT_EQ(sorted, (Strings{"", "", "Box", "box", "Box", "Sphere"}));
}

TEST_F(ObjectNamesTest, CheckAnswersWithoutAskingAndAsksWhenTold) {
  ORV_HostInterface* host = m_System.GetHostInterface();
  int opened = 0;
  // The comma expression counts the call and then returns false, the answer for "Close".
  Orv_SetDuplicatesDlg([&opened](const ORV_Table<INode*>&) { return ++opened, false; });

  Named("Only");
  // A true result means that duplicates remain, so false here is the good outcome.
  EXPECT_FALSE(host->CheckObjectNames(true));  // one node: nothing to compare
  Named("Other");
  EXPECT_FALSE(host->CheckObjectNames(true));  // unique names
  Named("other");
  EXPECT_FALSE(host->CheckObjectNames(true));  // case differs
  EXPECT_EQ(opened, 0);

  Named("Only");
  // With false the check reports the duplicates but must not open the dialog.
  EXPECT_TRUE(host->CheckObjectNames(false));
  EXPECT_EQ(opened, 0);
  EXPECT_TRUE(host->CheckObjectNames(true));  // "Close"
  EXPECT_EQ(opened, 1);

  // The dialog lists both nodes of the name; "Fix Object Names" fixes them.
  Strings listed;
  Orv_SetDuplicatesDlg([&](const ORV_Table<INode*>& nodes) {
    // The names are copied before the fix below runs, since the renaming changes them on the same
    // nodes.
    for (INode* n : nodes) listed.push_back(n->GetName());
    m_System.GetHostInterface()->FixObjectNames(false);
    return true;
  });
  EXPECT_FALSE(host->CheckObjectNames(true));
  EXPECT_EQ(listed, (Strings{"Only", "Only"}));
  // The first "Only" is renamed too, not just the later one, and no node changes its place in the
  // scene.
  EXPECT_EQ(SceneNames(), (Strings{"Only01", "Other", "other", "Only02"}));
  EXPECT_FALSE(host->CheckObjectNames(false));

  // Without a dialog asking answers as "Close" would.
  Orv_SetDuplicatesDlg(nullptr);
  // Pairs with the earlier "Other"; "other" still does not count.
  Named("Other");
  EXPECT_TRUE(host->CheckObjectNames(true));
}

TEST_F(ObjectNamesTest, FixRenamesEveryDuplicateInNameOrder) {
  Named("b");
  Named("A");
  Named("b");
  Named("A");
  Named("Unique");
  Named("");
  Named("");
  m_System.GetHostInterface()->FixObjectNames(false);
  const Strings names = SceneNames();
  // The list is in scene order, so it shows that the earlier node of a name gets the lower number.
  // The two unnamed nodes become just the suffix, "01" and "02".
  EXPECT_EQ(names, (Strings{"b01", "A01", "b02", "A02", "Unique", "01", "02"}));
  EXPECT_FALSE(m_System.GetHostInterface()->CheckObjectNames(false));
}

TEST_F(ObjectNamesTest, ProgressWindowShowsEachRenameAndWaitsForClose) {
  Named("Twin");
  Named("Twin");
  Named("Solo");
  InstallView();
  int pumps = 0;
  // The user presses "Close" once the window says the conversion is complete.
  GetCOREInterface()->SetMessagePump([&] {
    ++pumps;
    // Button 1 first means Stop and later Close, so its latest text decides when to press. The
    // empty check comes first because back() needs at least one entry.
    if (!m_Record->buttons.empty() && m_Record->buttons.back() == "1 Close") Orv_RequestStopRenaming();
    return true;
  });
  // No answers are scripted: closing after completion must not bring up the question that stopping
  // does.
  ORV_ScriptedResponder answers;
  ORV_ScopedResponder responder(&answers);
  m_System.GetHostInterface()->FixObjectNames(true);
  EXPECT_EQ(m_Record->oldNames, (Strings{"Twin", "Twin"}));
  EXPECT_EQ(m_Record->newNames, (Strings{"Twin01", "Twin02"}));
  EXPECT_EQ(m_Record->titles, (Strings{"Orvane Global Illumination Tools: Fix Duplicates",
                                       "Conversion Complete: 2 Object Names Converted."}));
  EXPECT_EQ(m_Record->buttons, (Strings{"1 Stop", "1 Close"}));
  // Two renames take a pump each, and at least one more is needed to press "Close".
  EXPECT_GE(pumps, 3);
  EXPECT_TRUE(answers.Messages().empty());
}

TEST_F(ObjectNamesTest, StoppingAsksAndYesEndsTheRenaming) {
  for (int i = 0; i < 4; ++i) Named("Same");
  InstallView();
  // "Stop" pressed during the first rename: No goes on; pressed again during
  // the third: Yes ends it.
  int pumps = 0;
  GetCOREInterface()->SetMessagePump([&] {
    ++pumps;
    // One pump runs per rename, so pumps 1 and 3 fall in the first and third renames.
    if (pumps == 1 || pumps == 3) Orv_RequestStopRenaming();
    return true;
  });
  // Answers are used up in order: No for the request at pump 1, Yes for the one at pump 3.
  ORV_ScriptedResponder answers({ORV_IDNO, ORV_IDYES});
  ORV_ScopedResponder responder(&answers);
  m_System.GetHostInterface()->FixObjectNames(true);
  ASSERT_EQ(answers.Messages().size(), 2u);
  EXPECT_EQ(answers.Messages()[0].text, "Are you sure you want to stop the name conversions?");
  EXPECT_EQ(answers.Messages()[0].caption, "Stop Converting");
  // The mask keeps just the button bits, so other style flags do not affect the comparison.
  EXPECT_EQ(answers.Messages()[0].style & ORV_MB_BUTTONMASK, unsigned(ORV_MB_YESNO));
  EXPECT_EQ(m_Record->newNames, (Strings{"Same01", "Same02", "Same03"}));
  EXPECT_EQ(m_Record->titles.size(), 1u);  // never completed
  // The third rename is completed before the stop takes effect, and the fourth node keeps its
  // name.
  EXPECT_EQ(SceneNames(), (Strings{"Same01", "Same02", "Same03", "Same"}));
}

}  // namespace
