#pragma once
// ORV_QtCommandPanel: the command panel as Qt widgets: a scroll area holding
// a column of rollup pages, each a title button (pressed while the page is
// open; a click opens or closes it) above the page's dialog, and the
// modeless dialogs beside it as Qt dialogs. The panel must end before the
// parent of its widget. Needs the Qt application; Qt's
// user-interface thread only.

#include <QPointer>
#include <QScrollArea>
#include <memory>
#include <vector>

#include "platform/Orv_CommandPanel.h"
#include "platform/Orv_QtDialog.h"

class QToolButton;
class QVBoxLayout;
class QWidget;

class ORV_QtCommandPanel : public ORV_CommandPanel {
 public:
  // The panel's widget has parent (may be null: a window of its own).
  explicit ORV_QtCommandPanel(QWidget* parent = nullptr);
  ~ORV_QtCommandPanel() override;
  ORV_QtCommandPanel(const ORV_QtCommandPanel&) = delete;
  ORV_QtCommandPanel& operator=(const ORV_QtCommandPanel&) = delete;

  QWidget* Widget() const;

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
  int GetScrollPos() const override;
  int GetScrollRange() const override;

  std::unique_ptr<ORV_DialogPage> CreateDialog(const ORV_DialogTemplate& dialog, ORV_WindowHandle owner,
                                               ORV_DialogPageHandler handler) override;
  int RunModalDialog(const ORV_DialogTemplate& dialog, ORV_WindowHandle owner, ORV_DialogPageHandler handler) override;
  void ShowDialog(ORV_DialogPage& dialog, bool show) override;
  bool IsDialogShown(const ORV_DialogPage& dialog) const override;

 private:
  struct Page {
    std::unique_ptr<ORV_QtDialog> dialog;
    QToolButton* title;
  };
  bool ValidIndex(int index) const { return index >= 0 && index < int(m_Pages.size()); }
  // Lays the column out again so the scroll range follows.
  void Relayout();

  QPointer<QScrollArea> m_Scroll;  // null once a parent deleted it
  QWidget* m_Column;
  QVBoxLayout* m_Layout;
  std::vector<Page> m_Pages;
};
