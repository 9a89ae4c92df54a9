// ORV_ProgressDlg: titles, the bar's clamping, the cancel request, message
// dispatching and the window's life.

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstdlib>

#include "interface/ORV_ProgressDlg.h"
#include "interface/ORV_TerminalProgressView.h"
#include "system/ORV_System.h"
#include "tests/support/ProgressTestDoubles.h"

namespace {

// The order of the members matters. The scope is built after the factory it points to and is
// destroyed before it. A dialog is local to its test and so ends while the system, the host and
// the factory still exist.
class ProgressDlgTest : public ::testing::Test {
 protected:
  ProgressDlgTest() : m_Scope(&m_Factory) {
    m_Host = new ORV_TestHost;
    m_System.SetHostInterface(m_Host);
  }

  ORV_System m_System;
  ORV_TestHost* m_Host;  // owned by the system
  ORV_ScriptedViewFactory m_Factory;
  ORV_ScopedProgressViewFactory m_Scope;
};

}  // namespace

TEST_F(ProgressDlgTest, StartWithNullTitlesShowsEmptyFirstLineAndCaptionAsSecond) {
  ORV_ProgressDlg dlg(&m_System);
  // The two nulls are treated differently: a missing first title stays empty, while a missing
  // second one is replaced by the caption.
  dlg.StartProgress(nullptr, nullptr, 1);
  ASSERT_TRUE(dlg.IsOpen());
  ORV_ViewRecord& view = m_Factory.Last();
  EXPECT_EQ(m_Factory.m_Requests, std::vector<int>{ORV_IDD_PROGRESS});
  EXPECT_EQ(view.m_DialogId, ORV_IDD_PROGRESS);
  EXPECT_EQ(view.m_Caption, "Orvane Progress...");
  EXPECT_EQ(view.m_Owner, m_Host->m_Root);
  EXPECT_EQ(view.Text(ORV_IDC_PROGRESS_TITLE1), "");
  EXPECT_EQ(view.Text(ORV_IDC_PROGRESS_TITLE2), "Orvane Progress...");
  EXPECT_EQ(view.m_Low, 0);
  EXPECT_EQ(view.m_High, 100);
  // Opening sets the bar to 0 exactly once, after the range 0 to 100 is known.
  EXPECT_EQ(view.m_Positions, std::vector<int>{0});
  EXPECT_EQ(m_Host->m_Registered, std::vector<ORV_WindowHandle>{m_Factory.m_Window});
}

TEST_F(ProgressDlgTest, TitlesAndCancelButtonFollowTheArguments) {
  struct Case {
    unsigned char cancelEnabled;
    bool enabled;
  } cases[] = {{0, false}, {1, true}, {255, true}};
  ORV_ProgressDlg dlg(&m_System);
  for (const Case& c : cases) {
    dlg.StartProgress("Exporting Radiosity Solution", "scene.orv", c.cancelEnabled);
    ORV_ViewRecord& view = m_Factory.Last();
    EXPECT_EQ(view.Text(ORV_IDC_PROGRESS_TITLE1), "Exporting Radiosity Solution");
    EXPECT_EQ(view.Text(ORV_IDC_PROGRESS_TITLE2), "scene.orv");
    EXPECT_EQ(view.m_Enabled.at(ORV_IDC_CANCEL), c.enabled) << int(c.cancelEnabled);
  }
  dlg.SetTitle1("Ray Trace Acceleration");
  // Once the box is open, a null second title gives an empty line; the caption replaces it only at
  // the start.
  dlg.SetTitle2(nullptr);
  EXPECT_EQ(m_Factory.Last().Text(ORV_IDC_PROGRESS_TITLE1), "Ray Trace Acceleration");
  EXPECT_EQ(m_Factory.Last().Text(ORV_IDC_PROGRESS_TITLE2), "");
}

TEST_F(ProgressDlgTest, SetPercentClampsToTheBarAndDispatchesEachTime) {
  ORV_ProgressDlg dlg(&m_System);
  dlg.StartProgress("a", "b", 1);
  const int inputs[] = {-5, 0, 42, 100, 101, INT_MIN, INT_MAX};
  // The inputs map one by one: -5 to 0, then 0, 42 and 100 unchanged, 101 to 100, INT_MIN to 0 and
  // INT_MAX to 100. With the opening that makes eight entries for seven calls, so a repeated value
  // is passed on as well.
  const std::vector<int> shown = {0, 0, 0, 42, 100, 100, 0, 100};  // the first 0 is the opening
  // Taken after the start, so that only the dispatches made by SetPercent are counted.
  const int before = m_Host->m_Dispatches;
  for (int value : inputs) dlg.SetPercent(value);
  EXPECT_EQ(m_Factory.Last().m_Positions, shown);
  EXPECT_EQ(m_Host->m_Dispatches - before, 7);
}

TEST_F(ProgressDlgTest, CancelButtonSetsTheRequestUntilTheNextStart) {
  ORV_ProgressDlg dlg(&m_System);
  dlg.StartProgress("Saving", nullptr, 1);
  EXPECT_EQ(dlg.CheckCancel(), 0);
  // Calls the listener directly, as the view does when its button is pressed.
  m_Factory.Last().m_Listener->OnViewCommand(ORV_IDC_CANCEL);
  const int before = m_Host->m_Dispatches;
  EXPECT_EQ(dlg.CheckCancel(), 1);
  // CheckCancel lets the host process its messages once per call. Without that a click on the
  // button would never arrive during a long calculation.
  EXPECT_EQ(m_Host->m_Dispatches - before, 1);
  EXPECT_TRUE(dlg.IsOpen()) << "the box stays until its owner ends it";

  // Other commands do not cancel; a new start clears the request.
  dlg.StartProgress("Saving", nullptr, 1);
  m_Factory.Last().m_Listener->OnViewCommand(1);
  EXPECT_EQ(dlg.CheckCancel(), 0);
  dlg.SetCancel(7);
  // The request is stored as any nonzero value but answered as 1.
  EXPECT_EQ(dlg.CheckCancel(), 1);
  dlg.SetCancel(0);
  EXPECT_EQ(dlg.CheckCancel(), 0);
}

TEST_F(ProgressDlgTest, StartWhileOpenReplacesTheWindowAndEndUnregistersIt) {
  ORV_ProgressDlg dlg(&m_System);
  dlg.StartProgress("one", nullptr, 1);
  dlg.StartProgress("two", nullptr, 1);
  ASSERT_EQ(m_Factory.m_Records.size(), 2u);
  // The records outlive their windows, so the replaced one can still be checked.
  EXPECT_EQ(m_Factory.m_Records[0]->m_Closes, 1);
  EXPECT_TRUE(m_Factory.m_Records[1]->m_IsOpen);
  EXPECT_EQ(m_Host->m_Registered.size(), 1u);

  dlg.EndProgress();
  EXPECT_FALSE(dlg.IsOpen());
  EXPECT_EQ(m_Factory.m_Records[1]->m_Closes, 1);
  EXPECT_TRUE(m_Host->m_Registered.empty());
  // One unregistration for the replaced window and one for EndProgress. A second EndProgress finds
  // nothing open and must not unregister again.
  EXPECT_EQ(m_Host->m_UnregisterCalls, 2);
  dlg.EndProgress();
  EXPECT_EQ(m_Host->m_UnregisterCalls, 2);
}

TEST_F(ProgressDlgTest, DestructorEndsAnOpenBox) {
  {
    ORV_ProgressDlg dlg(&m_System);
    dlg.StartProgress("a", nullptr, 0);
  }
  EXPECT_EQ(m_Factory.Last().m_Closes, 1);
  EXPECT_TRUE(m_Host->m_Registered.empty());
}

TEST_F(ProgressDlgTest, WithoutAWindowTheBoxStaysClosedAndTheLoopStillRuns) {
  // Two ways to fail: first the factory makes no view at all, then it makes one whose window does
  // not open. The dialog must behave the same in both.
  for (bool makeViews : {false, true}) {
    m_Factory.m_MakeViews = makeViews;
    m_Factory.m_OpenSucceeds = false;  // when a view is made, its window fails
    ORV_ProgressDlg dlg(&m_System);
    // Requested before the start, to show that even a start that fails clears an old request.
    dlg.SetCancel(1);
    dlg.StartProgress("a", "b", 1);
    EXPECT_FALSE(dlg.IsOpen());
    dlg.SetTitle1("c");
    const int before = m_Host->m_Dispatches;
    dlg.SetPercent(50);
    EXPECT_EQ(dlg.CheckCancel(), 0) << "the start cleared the request";
    // One dispatch from SetPercent and one from CheckCancel. The calculation goes on without a
    // box, so the host still has to get its messages.
    EXPECT_EQ(m_Host->m_Dispatches - before, 2) << "the host keeps processing messages";
    dlg.EndProgress();
    EXPECT_EQ(m_Host->m_RegisterCalls, 0);
    EXPECT_EQ(m_Host->m_UnregisterCalls, 0);
  }
  // Neither the titles nor SetTitle1 may write to a view whose window did not open.
  for (const auto& record : m_Factory.m_Records) EXPECT_TRUE(record->m_Texts.empty());
}

TEST(ProgressDlgNoSystem, WorksWithoutASystem) {
  ORV_ScriptedViewFactory factory;
  ORV_ScopedProgressViewFactory scope(&factory);
  // Without a system there is no host, so the box has no owner, and SetPercent and CheckCancel
  // have to work without dispatching.
  ORV_ProgressDlg dlg(nullptr);
  dlg.StartProgress(nullptr, "b", 1);
  ASSERT_TRUE(dlg.IsOpen());
  EXPECT_EQ(factory.Last().m_Owner, nullptr);
  dlg.SetPercent(30);
  EXPECT_EQ(dlg.CheckCancel(), 0);
  dlg.EndProgress();
  EXPECT_EQ(factory.Last().m_Closes, 1);
}

TEST_F(ProgressDlgTest, OnAPlainLogTheBoxWritesBothTitlesAtOnceAndTheFinalPercent) {
  char* buffer = nullptr;
  size_t size = 0;
  FILE* log = open_memstream(&buffer, &size);
  ORV_TerminalProgressViewFactory terminal(log, false);
  // Takes precedence over the fixture's scope until this test ends, so the dialog gets its view
  // from the terminal factory.
  ORV_ScopedProgressViewFactory scope(&terminal);
  ORV_ProgressDlg dlg(&m_System);
  dlg.StartProgress("Exporting Radiosity Solution", "scene.orv", 1);
  for (int i = 0; i <= 100; ++i) dlg.SetPercent(i);
  dlg.EndProgress();
  // open_memstream guarantees the buffer and its size only after a flush or close, so the log is
  // closed before they are read. EndProgress comes first because the view writes to this log.
  fclose(log);
  const std::string text(buffer, size);
  free(buffer);
  // 101 calls to SetPercent leave two lines: a log that cannot be overwritten gets the start and
  // the end, not each step.
  EXPECT_EQ(text,
            "Exporting Radiosity Solution | scene.orv | 0%\n"
            "Exporting Radiosity Solution | scene.orv | 100%\n");
}
