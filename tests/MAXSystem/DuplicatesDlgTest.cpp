// The duplicate-names dialog (1409) and the renaming progress window (6154)
// as dialogs of a headless command panel: what they list, what their
// buttons do, and the renaming stopped half-way.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MAXSystem/ORV_DuplicatesDlg.h"
#include "host/INode.h"
#include "host/Interface.h"
#include "interface/ORV_DialogTemplates.h"
#include "platform/Orv_HeadlessCommandPanel.h"
#include "platform/Orv_MessageBox.h"
#include "system/ORV_System.h"
#include "tests/support/ORV_SceneTestHelpers.h"

namespace {

using Page = ORV_HeadlessDialogPage;
using Strings = std::vector<std::string>;

// Runs the duplicate-name check and the renaming against a headless panel and compares what the
// dialogs show with the scene. The fixture fills the scene with two clashing pairs and one unique
// name. CheckNames puts a callback in the user's place for the modal dialog, while the progress
// tests act from the host's message pump, through a view that a factory makes and a pointer
// tracks. Column reads a list's cells for the comparisons.
Strings Column(const Page& page, int id, int column) {
  Strings cells;
  for (int row = 0; row < page.GetRowCount(id); ++row) cells.push_back(page.GetCell(id, row, column));
  return cells;
}

class DuplicatesDlgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ip = GetCOREInterface();
    ip->Reset();
    ip->SetCommandPanel(&m_Panel);
    // The pairs are interleaved on purpose, so a list in scene order can be told from one grouped
    // by name; "apple" clashes with nothing.
    for (const char* name : {"box", "Cone", "box", "apple", "Cone"}) Named(name);
  }
  void TearDown() override {
    // The factory and the pump are lambdas that capture a test's locals by reference, so both must
    // be dropped here, before another test could call them.
    Orv_SetRenameProgressFactory(nullptr);
    ip->SetMessagePump(nullptr);
    ip->SetCommandPanel(nullptr);
    ip->Reset();
  }
  static INode* Named(const char* name) {
    INode* node = Orv_TestTriangleNode("Tmp", {Point3(0, 0, 0), Point3(1, 0, 0), Point3(0, 1, 0)});
    node->SetName(name);
    return node;
  }
  Strings SceneNames() {
    ORV_Table<INode*> nodes;
    Orv_CollectNamedGeometry(0, nodes);
    Strings names;
    for (INode* node : nodes) names.push_back(node->GetName());
    return names;
  }
  // Runs the duplicates dialog through the system's check; user acts on it.
  bool CheckNames(const std::function<void(Page&)>& user) {
    // The callback has to close the page itself, by a button message, or the modal dialog has
    // nothing to end it.
    m_Panel.SetModalUser([&](Page& page) { user(page); });
    return m_System.GetHostInterface()->CheckObjectNames(true);
  }

  Interface* ip = nullptr;
  ORV_HeadlessCommandPanel m_Panel;
  ORV_System m_System;
};

TEST_F(DuplicatesDlgTest, TheDialogListsTheClashingNamesAndCloseLeavesThem) {
  Strings listed;
  std::string caption, column;
  int width = 0;
  const bool remain = CheckNames([&](Page& page) {
    caption = page.GetCaption();
    column = page.GetColumnTitle(ORV_IDC_DUP_LIST, 0);
    width = page.GetColumnWidth(ORV_IDC_DUP_LIST, 0);
    listed = Column(page, ORV_IDC_DUP_LIST, 0);
    page.Send({ORV_DialogMessageType::Command, ORV_IDC_DUP_CLOSE, ORV_NOTIFY_CLICKED});
  });
  // True means that clashing names are left after the dialog.
  EXPECT_TRUE(remain);
  EXPECT_EQ(caption, "Orvane Global Illumination Tools");
  EXPECT_EQ(column, "Object Name");
  EXPECT_EQ(width, 200);
  // The list groups equal names, box before Cone, although the scene holds them as box, Cone, box,
  // apple, Cone.
  EXPECT_EQ(listed, (Strings{"box", "box", "Cone", "Cone"}));
  EXPECT_EQ(SceneNames(), (Strings{"box", "Cone", "box", "apple", "Cone"}));
}

TEST_F(DuplicatesDlgTest, FixObjectNamesMakesEveryNameUnique) {
  const bool remain = CheckNames([](Page& page) {
    page.Send({ORV_DialogMessageType::Command, ORV_IDC_DUP_FIX, ORV_NOTIFY_CLICKED});
  });
  EXPECT_FALSE(remain);
  EXPECT_FALSE(m_System.GetHostInterface()->CheckObjectNames(false));
  // Fixing from the dialog shows no progress window.
  EXPECT_EQ(m_Panel.GetNumPages(), 0);
}

// A progress window the test can look into while the renaming waits.
class WatchedView : public ORV_FixDuplicatesView {
 public:
  // The view enters itself in the test's pointer and clears it when destroyed, so the pointer
  // tells whether the window exists. The slot is held by reference and must outlive the view.
  WatchedView(ORV_System* system, WatchedView*& slot) : ORV_FixDuplicatesView(system), m_Slot(slot) { slot = this; }
  ~WatchedView() override { m_Slot = nullptr; }

 private:
  WatchedView*& m_Slot;
};

TEST_F(DuplicatesDlgTest, TheProgressWindowShowsEachRenameAndWaitsForClose) {
  WatchedView* view = nullptr;
  Orv_SetRenameProgressFactory([&] { return std::make_unique<WatchedView>(&m_System, view); });
  Strings oldNames, newNames;
  std::string caption, button;
  ip->SetMessagePump([&] {
    Page* page = view ? static_cast<Page*>(view->GetPage()) : nullptr;
    // The pump may run while names are still being converted. The button reads "Close" only once
    // the work is done, so the lists are copied complete and the window isn't closed early.
    if (page && page->GetItemText(ORV_IDC_DUP_CLOSE) == "Close") {
      caption = page->GetCaption();
      button = page->GetItemText(ORV_IDC_DUP_CLOSE);
      oldNames = Column(*page, ORV_IDC_DUP_RENAMES, 0);
      newNames = Column(*page, ORV_IDC_DUP_RENAMES, 1);
      EXPECT_EQ(page->GetColumnTitle(ORV_IDC_DUP_RENAMES, 1), "New Name");
      page->Send({ORV_DialogMessageType::Command, ORV_IDC_DUP_CLOSE, ORV_NOTIFY_CLICKED});
    }
    return true;
  });
  m_System.GetHostInterface()->FixObjectNames(true);
  EXPECT_EQ(view, nullptr);  // gone once closed
  // Four, not two: both nodes of a clashing pair get a new name, the first one included.
  EXPECT_EQ(caption, "Conversion Complete: 4 Object Names Converted.");
  EXPECT_EQ(button, "Close");
  EXPECT_EQ(oldNames, (Strings{"box", "box", "Cone", "Cone"}));
  ASSERT_EQ(newNames.size(), 4u);
  for (const std::string& name : newNames) EXPECT_NE(name, "box");
  EXPECT_FALSE(m_System.GetHostInterface()->CheckObjectNames(false));
}

TEST_F(DuplicatesDlgTest, StopAskedAndConfirmedEndsTheRenamingAtOnce) {
  WatchedView* view = nullptr;
  Orv_SetRenameProgressFactory([&] { return std::make_unique<WatchedView>(&m_System, view); });
  // One scripted answer, Yes, for the one question expected; the responder also records the
  // question's text and caption.
  ORV_ScriptedResponder answers({ORV_IDYES});
  ORV_ScopedResponder asking(&answers);
  ip->SetMessagePump([&] {
    if (view) view->GetPage()->Send({ORV_DialogMessageType::Close});  // the close box stops too
    return true;
  });
  m_System.GetHostInterface()->FixObjectNames(true);
  ASSERT_EQ(answers.Messages().size(), 1u);
  EXPECT_EQ(answers.Messages()[0].text, "Are you sure you want to stop the name conversions?");
  // Two clashing pairs make this certain: a single rename can settle at most one of them.
  EXPECT_EQ(answers.Messages()[0].caption, "Stop Converting");
  // One node was renamed before the stop: names still clash.
  EXPECT_TRUE(m_System.GetHostInterface()->CheckObjectNames(false));
}

}  // namespace
