#pragma once
// The command panel and its pages without any window system: each page keeps
// its controls' state (text, enabled, ticked, items, selection, spinner
// limits and value, custom-button type) in memory, answers the same
// accessors as a Qt page and repaints through the platform's repaint
// handlers. Servers and tests use it; tests act as the user with Send
// (a click, a spinner change, Return in an edit) after setting the state the
// user's action would leave.
//
// Contract: a page's handle is valid from its creation to its deletion.
// Pages are laid out top to bottom, each a title bar of kTitleHeight pixels
// and, while open, its template's height at two pixels a dialog unit; the
// view is viewHeight pixels high.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/Orv_CommandPanel.h"

class ORV_HeadlessDialogPage : public ORV_DialogPage {
 public:
  // Builds the controls' state from the template; Init is not sent.
  ORV_HeadlessDialogPage(const ORV_DialogTemplate& dialog, ORV_DialogPageHandler handler);
  ~ORV_HeadlessDialogPage() override;
  ORV_HeadlessDialogPage(const ORV_HeadlessDialogPage&) = delete;
  ORV_HeadlessDialogPage& operator=(const ORV_HeadlessDialogPage&) = delete;

  const ORV_DialogTemplate& Template() const override { return m_Template; }
  ORV_WindowHandle Handle() const override;
  bool Send(const ORV_DialogMessage& message) override;
  void Invalidate() override;
  void SetCaption(const std::string& caption) override { m_Caption = caption; }
  std::string GetCaption() const override { return m_Caption; }
  // Ends a modal page with code; a modeless page only remembers it.
  void EndDialog(int code) override { m_EndCode = code; }
  // The code EndDialog was given, -1 while none was.
  int EndCode() const { return m_EndCode; }
  // A modal page ends on an unhandled Command of control 1 or 2 and on Close.
  void SetModal(bool modal) { m_Modal = modal; }
  // True until the page is deleted.
  std::weak_ptr<bool> AliveFlag() const { return m_Alive; }
  // Paint messages sent so far.
  int PaintCount() const { return m_Paints; }

  bool SetItemText(int id, const std::string& text) override;
  std::string GetItemText(int id) const override;
  void EnableItem(int id, bool enable) override;
  bool IsItemEnabled(int id) const override;
  void CheckItem(int id, bool checked) override;
  bool IsItemChecked(int id) const override;
  std::string GetItemToolTip(int id) const override;
  // Takes bytes that start with the PNG signature; keeps their size.
  bool SetItemImage(int id, const unsigned char* png, size_t size) override;
  size_t GetItemImageSize(int id) const;

  int AddString(int id, const std::string& text) override;
  void ResetContent(int id) override;
  int GetCount(int id) const override;
  std::string GetString(int id, int index) const override;
  void SetSelection(int id, int index) override;
  int GetSelection(int id) const override;
  void SetItemSelected(int id, int index, bool selected) override;
  std::vector<int> GetSelectedItems(int id) const override;

  void AddColumn(int id, const std::string& title, int widthPixels) override;
  int AddRow(int id, const std::vector<std::string>& cells) override;
  void SetCell(int id, int row, int column, const std::string& text) override;
  std::string GetCell(int id, int row, int column) const override;
  int GetRowCount(int id) const;
  // The column's title and width, empty and 0 for a column the view lacks.
  std::string GetColumnTitle(int id, int column) const;
  int GetColumnWidth(int id, int column) const;

  void SetSpinner(int id, double low, double high, double value, double step = 1.0) override;
  double GetSpinnerValue(int id) const override;
  void SetSpinnerValue(int id, double value) override;
  double GetSpinnerLow(int id) const;
  double GetSpinnerHigh(int id) const;
  double GetSpinnerStep(int id) const;

  void SetupCustButton(int id, bool checkType, int upImage = -1, int downImage = -1) override;
  bool IsCustButtonCheckType(int id) const override;
  int GetCustButtonImage(int id) const;

 private:
  struct Control {
    const ORV_DialogControl* source = nullptr;
    std::string text;
    bool enabled = true;
    bool checked = false;
    std::vector<std::string> items;
    int selection = -1;
    std::vector<bool> selected;  // list boxes: one flag per item
    double low = 0.0, high = 0.0, value = 0.0, step = 1.0;
    bool checkType = false;
    int image = -1;
    size_t imageSize = 0;                              // pictures: bytes of the image shown
    std::vector<std::pair<std::string, int>> columns;  // list views: title, width
    std::vector<std::vector<std::string>> rows;
  };
  Control* Find(int id);
  const Control* Find(int id) const;
  // The control when its class is of the kind.
  Control* Find(int id, bool (*kind)(ORV_ControlClass));
  const Control* Find(int id, bool (*kind)(ORV_ControlClass)) const;

  ORV_DialogTemplate m_Template;
  ORV_DialogPageHandler m_Handler;
  std::map<int, Control> m_Controls;
  int m_Paints = 0;
  std::string m_Caption;
  int m_EndCode = -1;
  bool m_Modal = false;
  std::shared_ptr<bool> m_Alive = std::make_shared<bool>(true);
};

class ORV_HeadlessCommandPanel : public ORV_CommandPanel {
 public:
  static constexpr int kTitleHeight = 16;

  explicit ORV_HeadlessCommandPanel(int viewHeight = 600) : m_ViewHeight(viewHeight) {}
  ~ORV_HeadlessCommandPanel() override;

  ORV_DialogPage* AddRollupPage(const ORV_DialogTemplate& dialog, const std::string& title,
                                ORV_DialogPageHandler handler, int flags) override;
  void DeleteRollupPage(ORV_DialogPage* page) override;
  int GetNumPages() const override { return int(m_Pages.size()); }
  ORV_DialogPage* GetPage(int index) const override;
  int GetPageIndex(const ORV_DialogPage* page) const override;
  std::string GetPageTitle(int index) const override;
  void SetPageOpen(int index, bool open) override;
  bool IsPageOpen(int index) const override;

  void SetScrollPos(int pixels) override;
  int GetScrollPos() const override { return m_Scroll; }
  int GetScrollRange() const override;

  std::unique_ptr<ORV_DialogPage> CreateDialog(const ORV_DialogTemplate& dialog, ORV_WindowHandle owner,
                                               ORV_DialogPageHandler handler) override;
  // Builds the page, sends Init, lets the modal user act on it (the test's
  // clicks, see SetModalUser), then ends it with 2 (the close box) unless it
  // has ended; Destroy follows.
  int RunModalDialog(const ORV_DialogTemplate& dialog, ORV_WindowHandle owner, ORV_DialogPageHandler handler) override;
  using ModalUser = std::function<void(ORV_HeadlessDialogPage& page)>;
  // Who acts on the modal dialogs the panel runs; the previous one back.
  ModalUser SetModalUser(ModalUser user);
  void ShowDialog(ORV_DialogPage& dialog, bool show) override;
  bool IsDialogShown(const ORV_DialogPage& dialog) const override;

 private:
  struct Page {
    std::unique_ptr<ORV_HeadlessDialogPage> page;
    std::string title;
    bool open = true;
  };
  bool ValidIndex(int index) const { return index >= 0 && index < int(m_Pages.size()); }

  int m_ViewHeight;
  int m_Scroll = 0;
  std::vector<Page> m_Pages;
  // Shown dialogs with their pages' life flags: a dialog deleted while
  // shown (or a new one at its address) never counts as shown.
  std::vector<std::pair<const ORV_DialogPage*, std::weak_ptr<bool>>> m_Shown;
  ModalUser m_ModalUser;
};
