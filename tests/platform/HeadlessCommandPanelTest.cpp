// The command panel without a window system: pages in order, open and
// closed, scrolling within the pages' height, deletion with Destroy, and
// pages that keep their controls' state and repaint through the platform.

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/Orv_HeadlessCommandPanel.h"
#include "platform/Orv_WindowRepaint.h"

namespace {

using C = ORV_ControlClass;

// The tests below rely on these values: control 10 starts disabled, the newline in control 11
// separates two entries, control 12 has an upper limit of 5.0, and control 13 is a check-type
// button with image 4.
const ORV_DialogControl kControls[] = {
    {10, C::CheckBox, "Tick", {2, 2, 60, 10}, ORV_CTL_DISABLED},
    {11, C::ComboBox, "One\nTwo", {2, 14, 60, 12}},
    {12, C::FloatSpinner, nullptr, {2, 28, 60, 12}, 0, 0, -1, "Amount", 1.0, 5.0, 0.5},
    {13, C::CustButton, nullptr, {2, 42, 14, 14}, ORV_CTL_CHECKTYPE, 0, 4},
};
const ORV_DialogTemplate kPage{900, "Page", 100, 100, kControls, std::size(kControls)};

// Records the type of each message a page sends, in order. The handler it hands out captures this
// object's address, so a recorder must outlive the pages that use it.
struct Recorder {
  std::vector<ORV_DialogMessageType> messages;
  ORV_DialogPageHandler Handler() {
    return [this](ORV_DialogPage&, const ORV_DialogMessage& m) {
      messages.push_back(m.type);
      return true;
    };
  }
};

TEST(HeadlessCommandPanelTest, PagesKeepTheirOrderAndOpenState) {
  Recorder a, b;  // outlive the panel, whose end destroys its pages
  ORV_HeadlessCommandPanel panel;
  ORV_DialogPage* first = panel.AddRollupPage(kPage, "First", a.Handler(), ORV_ROLLUP_OPEN);
  ORV_DialogPage* second = panel.AddRollupPage(kPage, "Second", b.Handler(), ORV_ROLLUP_CLOSED);
  ASSERT_EQ(panel.GetNumPages(), 2);
  EXPECT_EQ(panel.GetPageIndex(second), 1);
  EXPECT_EQ(panel.GetPageTitle(0), "First");
  EXPECT_TRUE(panel.IsPageOpen(0));
  EXPECT_FALSE(panel.IsPageOpen(1));
  EXPECT_EQ(a.messages.front(), ORV_DialogMessageType::Init);
  panel.DeleteRollupPage(first);
  // Destroy is delivered before DeleteRollupPage returns, so the handler has seen it by now.
  EXPECT_EQ(a.messages.back(), ORV_DialogMessageType::Destroy);
  EXPECT_EQ(panel.GetPageIndex(second), 0);
  EXPECT_EQ(panel.GetPage(5), nullptr);
  panel.SetPageOpen(7, true);  // no such page: nothing happens
  EXPECT_EQ(panel.GetNumPages(), 1);
}

TEST(HeadlessCommandPanelTest, ScrollingStaysWithinThePagesBeyondTheView) {
  Recorder r;
  ORV_HeadlessCommandPanel panel(150);
  panel.AddRollupPage(kPage, "A", r.Handler(), ORV_ROLLUP_OPEN);
  panel.AddRollupPage(kPage, "B", r.Handler(), ORV_ROLLUP_OPEN);
  // Page heights count double: an open page of 100 template units takes 200 plus its title. The
  // scroll range is what this column has beyond the view of 150.
  const int height = 2 * (ORV_HeadlessCommandPanel::kTitleHeight + 2 * kPage.cy);
  EXPECT_EQ(panel.GetScrollRange(), height - 150);
  panel.SetScrollPos(10000);
  EXPECT_EQ(panel.GetScrollPos(), height - 150);
  panel.SetScrollPos(-5);
  EXPECT_EQ(panel.GetScrollPos(), 0);
  // With both pages open the range is 2 * 200 - 150 = 250 plus two title heights, so 200 is within
  // it. Closing one page takes 200 off the range, leaving 50 plus the two titles, and the position
  // must come down to that.
  panel.SetScrollPos(200);
  // Closing a page shortens the column: the position follows.
  panel.SetPageOpen(1, false);
  EXPECT_EQ(panel.GetScrollRange(), height - 2 * kPage.cy - 150);
  EXPECT_EQ(panel.GetScrollPos(), panel.GetScrollRange());
}

TEST(HeadlessCommandPanelTest, APageKeepsItsControlsStateFromTheTemplate) {
  Recorder r;
  ORV_HeadlessCommandPanel panel;
  // The cast relies on this panel creating its pages as ORV_HeadlessDialogPage.
  auto* page = static_cast<ORV_HeadlessDialogPage*>(panel.AddRollupPage(kPage, "P", r.Handler(), 0));
  EXPECT_FALSE(page->IsItemEnabled(10));
  EXPECT_EQ(page->GetCount(11), 2);
  EXPECT_EQ(page->GetString(11, 1), "Two");
  EXPECT_EQ(page->GetString(11, 2), "");
  // Only indices 0 and 1 exist, so after this call the selection reads -1, meaning none.
  page->SetSelection(11, 9);
  EXPECT_EQ(page->GetSelection(11), -1);
  // 9.0 is above the template's maximum and is clamped to 5.0, not refused.
  page->SetSpinnerValue(12, 9.0);
  EXPECT_EQ(page->GetSpinnerValue(12), 5.0);
  EXPECT_EQ(page->GetItemToolTip(12), "Amount");
  EXPECT_TRUE(page->IsCustButtonCheckType(13));
  EXPECT_EQ(page->GetCustButtonImage(13), 4);
  // Controls of another class or missing ids answer nothing.
  EXPECT_EQ(page->GetCount(10), -1);
  // Control 12 is a spinner, so a check has nothing to act on and leaves no trace.
  page->CheckItem(12, true);
  EXPECT_FALSE(page->IsItemChecked(12));
  EXPECT_FALSE(page->SetItemText(99, "x"));
  EXPECT_TRUE(Orv_RepaintWindow(page->Handle()));
  EXPECT_EQ(r.messages.back(), ORV_DialogMessageType::Paint);
  // The handle is copied first because the page is gone after the deletion. Repainting through a
  // stale handle must fail and not reach the old page.
  const ORV_WindowHandle handle = page->Handle();
  panel.DeleteRollupPage(page);
  EXPECT_FALSE(Orv_RepaintWindow(handle));
}

TEST(HeadlessCommandPanelTest, AFaultyTemplateMakesNoPage) {
  // Both controls fit the dialog and do not overlap, so the repeated id 5 is the only fault. The
  // template is refused before a handler sees even an Init message.
  const ORV_DialogControl twice[] = {{5, C::CheckBox, "a", {2, 2, 20, 10}}, {5, C::CheckBox, "b", {2, 14, 20, 10}}};
  const ORV_DialogTemplate faulty{901, "Faulty", 100, 100, twice, 2};
  Recorder r;
  ORV_HeadlessCommandPanel panel;
  EXPECT_EQ(panel.AddRollupPage(faulty, "F", r.Handler(), 0), nullptr);
  EXPECT_EQ(panel.CreateDialog(faulty, nullptr, r.Handler()), nullptr);
  EXPECT_EQ(panel.GetNumPages(), 0);
  EXPECT_TRUE(r.messages.empty());
}

TEST(HeadlessCommandPanelTest, AHandlerMayDeleteItsOwnPage) {
  ORV_HeadlessCommandPanel panel;
  // The handler deletes the page while that page's own Send is still running. Send must still hand
  // back the handler's true, so it cannot depend on the page remaining in the panel.
  ORV_DialogPage* page = panel.AddRollupPage(
      kPage, "P",
      [&panel](ORV_DialogPage& self, const ORV_DialogMessage& m) {
        if (m.type == ORV_DialogMessageType::Close) panel.DeleteRollupPage(&self);
        return true;
      },
      0);
  EXPECT_TRUE(page->Send({ORV_DialogMessageType::Close}));
  EXPECT_EQ(panel.GetNumPages(), 0);
}

const ORV_DialogControl kModalControls[] = {
    {1, C::DefButton, "OK", {2, 2, 40, 14}},
    {2, C::Button, "Cancel", {44, 2, 40, 14}},
    {20, C::ListBox, nullptr, {2, 20, 60, 40}, ORV_CTL_MULTISELECT},
    {21, C::ListView, nullptr, {2, 62, 90, 30}},
    {22, C::Picture, nullptr, {64, 20, 30, 30}},
};
const ORV_DialogTemplate kModal{902, "Modal", 100, 100, kModalControls, std::size(kModalControls)};

TEST(HeadlessCommandPanelTest, AModalDialogEndsWithItsButtonOrTheCloseBox) {
  ORV_HeadlessCommandPanel panel;
  struct Case {
    // Plays the person at the dialog: the function is given to the panel beforehand and acts on
    // the page while RunModalDialog runs.
    std::function<void(ORV_HeadlessDialogPage&)> user;
    int code;
  };
  // Buttons 1 and 2 end the dialog with their own ids, and EndDialog passes its code through. When
  // the user does nothing the call must still return, with the same 2 that Cancel gives.
  const Case cases[] = {
      {[](ORV_HeadlessDialogPage& p) {
         p.Send({ORV_DialogMessageType::Command, 1});
       },
       1},
      {[](ORV_HeadlessDialogPage& p) {
         p.Send({ORV_DialogMessageType::Command, 2});
       },
       2},
      {[](ORV_HeadlessDialogPage& p) { p.EndDialog(7); }, 7},
      {[](ORV_HeadlessDialogPage&) {}, 2},  // nobody acts: the close box
  };
  for (const Case& c : cases) {
    std::vector<ORV_DialogMessageType> seen;
    panel.SetModalUser(c.user);
    // The handler returns false and never ends the dialog itself, so codes 1 and 2 come from the
    // dialog's own treatment of the command.
    const int code = panel.RunModalDialog(kModal, nullptr, [&seen](ORV_DialogPage&, const ORV_DialogMessage& m) {
      seen.push_back(m.type);
      return false;
    });
    EXPECT_EQ(code, c.code);
    ASSERT_GE(seen.size(), 2u);
    EXPECT_EQ(seen.front(), ORV_DialogMessageType::Init);
    EXPECT_EQ(seen.back(), ORV_DialogMessageType::Destroy);
  }
  // A faulty template gives -1, which differs from the codes of the buttons and the close box
  // above.
  const ORV_DialogControl twice[] = {{5, C::Static, "a", {0, 0, 5, 5}}, {5, C::Static, "b", {0, 6, 5, 5}}};
  EXPECT_EQ(panel.RunModalDialog({903, "Faulty", 100, 100, twice, 2}, nullptr, {}), -1);
}

TEST(HeadlessCommandPanelTest, ListsPicturesAndCaptionsKeepTheirState) {
  ORV_HeadlessCommandPanel panel;
  auto page = panel.CreateDialog(kModal, nullptr, {});
  auto& headless = static_cast<ORV_HeadlessDialogPage&>(*page);
  EXPECT_EQ(page->GetCaption(), "Modal");
  page->SetCaption("Other");
  EXPECT_EQ(page->GetCaption(), "Other");
  for (const char* item : {"a", "b", "c"}) page->AddString(20, item);
  // Items are selected as 2, then 0, yet reported as 0, 2: the result follows list order, not the
  // order of selection. Index 9 is past the three items and changes nothing.
  page->SetItemSelected(20, 2, true);
  page->SetItemSelected(20, 0, true);
  page->SetItemSelected(20, 9, true);  // no such item
  EXPECT_EQ(page->GetSelectedItems(20), (std::vector<int>{0, 2}));
  page->ResetContent(20);
  EXPECT_TRUE(page->GetSelectedItems(20).empty());

  page->AddColumn(21, "Name", 100);
  page->AddColumn(21, "New", 80);
  // The row starts with one cell although there are two columns; SetCell fills the second
  // afterwards. Writing to row 3 must not create rows, so the count stays at 1.
  EXPECT_EQ(page->AddRow(21, {"x"}), 0);
  page->SetCell(21, 0, 1, "y");
  page->SetCell(21, 3, 1, "z");  // no such row
  EXPECT_EQ(page->GetCell(21, 0, 0), "x");
  EXPECT_EQ(page->GetCell(21, 0, 1), "y");
  EXPECT_EQ(headless.GetRowCount(21), 1);
  EXPECT_EQ(headless.GetColumnWidth(21, 1), 80);

  const unsigned char png[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0};
  // Starting one byte late breaks the signature at the front of the data, so the image is refused.
  // The next call has good data but names a list box, and only a picture control takes an image.
  EXPECT_FALSE(page->SetItemImage(22, png + 1, sizeof png - 1));
  EXPECT_FALSE(page->SetItemImage(20, png, sizeof png));
  EXPECT_TRUE(page->SetItemImage(22, png, sizeof png));
  EXPECT_EQ(headless.GetItemImageSize(22), sizeof png);
}

TEST(HeadlessCommandPanelTest, ADeletedDialogIsNoLongerShown) {
  ORV_HeadlessCommandPanel panel;
  auto first = panel.CreateDialog(kModal, nullptr, {});
  panel.ShowDialog(*first, true);
  EXPECT_TRUE(panel.IsDialogShown(*first));
  // Nothing hides the dialog first, so its destruction alone has to clear the panel's record that
  // it was shown.
  first.reset();
  // A new dialog, perhaps at the same address, starts hidden.
  auto second = panel.CreateDialog(kModal, nullptr, {});
  EXPECT_FALSE(panel.IsDialogShown(*second));
}

}  // namespace
