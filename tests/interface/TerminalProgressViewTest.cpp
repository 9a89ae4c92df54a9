// The terminal progress view: in-place rewriting on a terminal, throttled
// plain lines on a log, quiet mode.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "interface/ORV_TerminalProgressView.h"

namespace {

// A FILE* whose contents the test can read back.
class CapturedStream {
 public:
  // The stream writes into heap memory that it allocates itself, and m_Buffer and m_Size are only
  // dependable after a flush or a close. Opening in the body, after the member initializers have
  // run, keeps the nullptr and 0 defaults from overwriting what the call stores.
  CapturedStream() { m_File = open_memstream(&m_Buffer, &m_Size); }
  ~CapturedStream() {
    // Closing comes before freeing because fclose still flushes into the buffer and may move it.
    // The buffer belongs to the caller after that, hence the free.
    fclose(m_File);
    free(m_Buffer);
  }
  FILE* File() { return m_File; }
  std::string Text() {
    // Without the flush, m_Buffer and m_Size could lag behind what the view has written. The
    // stream stays open, so a test can read, write more and read again, getting the whole text
    // since the start each time.
    fflush(m_File);
    return std::string(m_Buffer, m_Size);
  }

 private:
  FILE* m_File = nullptr;
  char* m_Buffer = nullptr;
  size_t m_Size = 0;
};

// Each comparison adds 0 or 1. With '\n' this gives the number of finished lines, which is how the
// tests measure throttling.
size_t Count(const std::string& text, char c) {
  size_t n = 0;
  for (char x : text) n += x == c;
  return n;
}

struct FakeClock {
  // Milliseconds, moved by hand, so a test decides exactly how much time lies between two updates.
  long now = 5000;
  ORV_TerminalProgressView::ClockFunction Function() {
    // The function holds a pointer to this clock, not a copy of the time, so later changes to now
    // are seen by the view. The clock must stay in place and outlive the view; the tests declare
    // it first.
    return [this] { return now; };
  }
};

}  // namespace

TEST(TerminalProgressView, RadiosityLineShowsStatusStepsCompletionTimeAndSource) {
  CapturedStream out;
  FakeClock clock;
  // After the stream come the in-place flag, the quiet flag, the line width and the clock.
  ORV_TerminalProgressView view(out.File(), false, false, 0, clock.Function());
  ASSERT_TRUE(view.Open(ORV_IDD_RADPROGRESS, "Orvane Radiosity Solver Progress...", nullptr, nullptr));
  EXPECT_EQ(view.GetWindow(), nullptr);
  view.SetItemText(ORV_IDC_RAD_STATUS, "Calculating Global Illumination Step...");
  view.SetItemText(ORV_IDC_RAD_STEPS, "12  [Out Of 1000]");
  view.SetItemText(ORV_IDC_RAD_COMPLETION, "45.3% [Max: 90%]");
  view.SetItemText(ORV_IDC_RAD_ELAPSED, "0:00:12");
  view.SetItemText(ORV_IDC_RAD_SOURCEOBJECT, "Box01");
  view.SetItemText(ORV_IDC_RAD_SOURCEPATCH, "7");
  // Filled items are joined with " | " in a fixed order, and the patch number is attached to the
  // source object as "#7" instead of getting a part of its own.
  EXPECT_EQ(view.ComposeLine(),
            "Calculating Global Illumination Step... | Step 12  [Out Of 1000] | Completion 45.3% [Max: 90%] | "
            "Time 0:00:12 | Source Box01 #7");
  // "[None]" counts as no source, so the label disappears together with the value.
  view.SetItemText(ORV_IDC_RAD_SOURCEOBJECT, "[None]");
  view.SetItemText(ORV_IDC_RAD_SOURCEPATCH, "[None]");
  EXPECT_EQ(view.ComposeLine().find("Source"), std::string::npos);
}

TEST(TerminalProgressView, SmallDialogLineShowsTitlesAndPercentOfTheRange) {
  CapturedStream out;
  ORV_TerminalProgressView view(out.File(), false);
  view.Open(ORV_IDD_PROGRESS, "Orvane Progress...", nullptr, nullptr);
  view.SetProgressRange(ORV_IDC_PROGRESS_BAR, 0, 200);
  view.SetItemText(ORV_IDC_PROGRESS_TITLE1, "Exporting Radiosity Solution");
  view.SetItemText(ORV_IDC_PROGRESS_TITLE2, "scene.orv");
  // 84 in a range of 0 to 200 is 42%.
  view.SetProgressPos(ORV_IDC_PROGRESS_BAR, 84);
  EXPECT_EQ(view.ComposeLine(), "Exporting Radiosity Solution | scene.orv | 42%");
  // An empty title takes its separator with it, so the line doesn't begin with " | ".
  view.SetItemText(ORV_IDC_PROGRESS_TITLE1, "");
  EXPECT_EQ(view.ComposeLine(), "scene.orv | 42%");
}

TEST(TerminalProgressView, PlainStreamPrintsNewStatusesAtOnceAndOtherChangesOncePerSecond) {
  CapturedStream out;
  FakeClock clock;
  ORV_TerminalProgressView view(out.File(), false, false, 0, clock.Function());
  view.Open(ORV_IDD_RADPROGRESS, "", nullptr, nullptr);
  view.SetItemText(ORV_IDC_RAD_STATUS, "Preparing Environment...");
  EXPECT_EQ(out.Text(), "Preparing Environment...\n");

  // A new status within the second is printed; step updates within it are not.
  clock.now += 10;
  view.SetItemText(ORV_IDC_RAD_STATUS, "Calculating Global Illumination Step...");
  view.SetItemText(ORV_IDC_RAD_STEPS, "1  [Out Of 1000]");
  clock.now += 10;
  view.SetItemText(ORV_IDC_RAD_STEPS, "2  [Out Of 1000]");
  // The two lines are the statuses at 5000 and 5010. Both step updates, at 5010 and 5020, fall
  // inside the second and are held back.
  EXPECT_EQ(Count(out.Text(), '\n'), 2u);
  EXPECT_EQ(out.Text().find("Step 1"), std::string::npos);

  // A status seen before is throttled like any other change.
  view.SetItemText(ORV_IDC_RAD_STATUS, "Preparing Environment...");
  EXPECT_EQ(Count(out.Text(), '\n'), 2u);
  // The clock goes to 6020, which is 1010 ms after the last printed line, so the next change may
  // print. That line also carries the status that was held back earlier.
  clock.now += 1000;
  view.SetItemText(ORV_IDC_RAD_STEPS, "3  [Out Of 1000]");
  EXPECT_EQ(Count(out.Text(), '\n'), 3u);
  EXPECT_NE(out.Text().find("Preparing Environment... | Step 3  [Out Of 1000]\n"), std::string::npos);
  EXPECT_EQ(out.Text().find('\r'), std::string::npos);

  // Closing prints the final state the throttle held back.
  clock.now += 10;
  view.SetItemText(ORV_IDC_RAD_STEPS, "4  [Out Of 1000]");
  view.Close();
  const std::string text = out.Text();
  EXPECT_EQ(Count(text, '\n'), 4u);
  const std::string tail = "| Step 4  [Out Of 1000]\n";
  // The sizes are unsigned, so a text shorter than the tail would make the subtraction below wrap
  // around.
  ASSERT_GE(text.size(), tail.size());
  EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
}

TEST(TerminalProgressView, LongCalculationOnPlainStreamStaysShort) {
  CapturedStream out;
  FakeClock clock;
  ORV_TerminalProgressView view(out.File(), false, false, 0, clock.Function());
  view.Open(ORV_IDD_RADPROGRESS, "", nullptr, nullptr);
  // 3000 steps of 5 ms, each switching between two statuses, and many
  // distinct statuses made from changing text.
  for (int step = 1; step <= 3000; ++step) {
    // 3000 steps of 5 ms make 15000 ms of fake time, without any waiting.
    clock.now += 5;
    view.SetItemText(ORV_IDC_RAD_STATUS, "Calculating Global Illumination Step...");
    view.SetItemText(ORV_IDC_RAD_STEPS, (std::to_string(step) + "  [Out Of 3000]").c_str());
    // Odd steps repeat one status, even steps produce 1500 different ones. The temporary string
    // behind c_str() lives only until the call has returned.
    view.SetItemText(ORV_IDC_RAD_STATUS, step % 2 ? "Adaptive Meshing..." : ("Object " + std::to_string(step)).c_str());
  }
  view.Close();
  // 15 seconds: about 15 throttled lines, 2 + 32 first statuses, the final line.
  const size_t lines = Count(out.Text(), '\n');
  EXPECT_GE(lines, 15u);
  // If each new status were printed at once without limit, the "Object" texts alone would give
  // 1500 lines. The bound therefore holds only while the number of statuses treated as new is
  // capped.
  EXPECT_LE(lines, 15u + 2u + ORV_TerminalProgressView::ORV_MAX_SEEN_STATUS + 2u);
}

TEST(TerminalProgressView, TerminalRewritesOneLineInPlaceAndEndsItOnClose) {
  CapturedStream out;
  FakeClock clock;
  ORV_TerminalProgressView view(out.File(), true, false, 40, clock.Function());
  view.Open(ORV_IDD_PROGRESS, "", nullptr, nullptr);
  view.SetItemText(ORV_IDC_PROGRESS_TITLE1, "Ray Trace Acceleration");
  // The first line blanks the whole width (less one column) of what another
  // view may have left.
  const std::string first = "Ray Trace Acceleration | 0%";
  // The text has 27 characters, so 12 spaces fill it up to 39 columns.
  EXPECT_EQ(out.Text(), "\r" + first + std::string(39 - first.size(), ' '));

  // A new title is shown at once; a percent change only after the interval.
  view.SetItemText(ORV_IDC_PROGRESS_TITLE1, "Grid");
  // Padded over what is left of the longer line.
  EXPECT_EQ(out.Text().substr(40), "\rGrid | 0%" + std::string(first.size() - 9, ' '));
  view.SetProgressPos(ORV_IDC_PROGRESS_BAR, 10);
  EXPECT_EQ(out.Text().find("10%"), std::string::npos);
  clock.now += ORV_TerminalProgressView::ORV_INPLACE_INTERVAL;
  // The held-back 10% is never shown; the line is composed from the state at the moment of
  // printing.
  view.SetProgressPos(ORV_IDC_PROGRESS_BAR, 20);
  EXPECT_NE(out.Text().find("\rGrid | 20%"), std::string::npos);

  // Lines never wrap: cut to the width less one column.
  clock.now += ORV_TerminalProgressView::ORV_INPLACE_INTERVAL;
  view.SetItemText(ORV_IDC_PROGRESS_TITLE2, "Setting Up Uniform Spatial Subdivision");
  const std::string text = out.Text();
  // Everything after the last carriage return is what the terminal line now shows.
  const std::string last = text.substr(text.rfind('\r') + 1);
  // The full line has 51 characters. The cut at 39 falls inside the second title, so the
  // percentage is lost.
  EXPECT_EQ(last, std::string("Grid | Setting Up Uniform Spatial Subdivision | 20%").substr(0, 39));
  EXPECT_EQ(Count(text, '\n'), 0u);

  view.Close();
  EXPECT_EQ(out.Text().back(), '\n');
  EXPECT_EQ(Count(out.Text(), '\n'), 1u);
}

TEST(TerminalProgressView, ClosingWithoutOutputWritesNothing) {
  CapturedStream out;
  ORV_TerminalProgressView view(out.File(), true, false, 80);
  view.Open(ORV_IDD_RADPROGRESS, "", nullptr, nullptr);
  view.SetItemText(ORV_IDC_RAD_FRAME, "0");  // not part of the line
  view.Close();
  view.Close();
  // Close ends a line only if one was begun, even in terminal mode, and a second Close adds
  // nothing.
  EXPECT_EQ(out.Text(), "");
}

TEST(TerminalProgressView, QuietViewPrintsNothingButKeepsItsState) {
  CapturedStream out;
  ORV_TerminalProgressView view(out.File(), false, true);
  view.Open(ORV_IDD_RADPROGRESS, "", nullptr, nullptr);
  view.SetItemText(ORV_IDC_RAD_STATUS, "Preparing Environment...");
  view.SetItemChecked(ORV_IDC_RAD_MESHING, true);
  view.SetComboSelection(ORV_IDC_RAD_SHADING, 1);
  EXPECT_TRUE(view.IsItemChecked(ORV_IDC_RAD_MESHING));
  // An item that was never set reads as unchecked.
  EXPECT_FALSE(view.IsItemChecked(ORV_IDC_RAD_GAMMA));
  EXPECT_EQ(view.GetComboSelection(ORV_IDC_RAD_SHADING), 1);
  view.Close();
  EXPECT_EQ(out.Text(), "");
}

TEST(TerminalProgressView, FactoryMakesViewsOnItsStream) {
  CapturedStream out;
  ORV_TerminalProgressViewFactory factory(out.File(), false);
  auto view = factory.CreateView(ORV_IDD_PROGRESS);
  ASSERT_NE(view, nullptr);
  view->Open(ORV_IDD_PROGRESS, "", nullptr, nullptr);
  view->SetItemText(ORV_IDC_PROGRESS_TITLE1, "Validating Environmnent:");
  view->Close();
  // The title was printed at once, so Close has nothing held back and doesn't repeat the line.
  EXPECT_EQ(out.Text(), "Validating Environmnent: | 0%\n");

  // The setting applies to views created from here on.
  factory.SetQuiet(true);
  auto quiet = factory.CreateView(ORV_IDD_PROGRESS);
  quiet->Open(ORV_IDD_PROGRESS, "", nullptr, nullptr);
  quiet->SetItemText(ORV_IDC_PROGRESS_TITLE1, "Hidden");
  quiet->Close();
  EXPECT_EQ(out.Text(), "Validating Environmnent: | 0%\n");
  // A memory stream has no terminal behind it.
  EXPECT_FALSE(ORV_TerminalProgressViewFactory::IsTerminal(out.File()));
}
