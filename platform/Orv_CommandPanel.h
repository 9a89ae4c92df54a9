#pragma once
// ORV_CommandPanel: the host's command panel, a scrolled column of rollup
// pages. Each page is a dialog built from a template under a title bar that
// opens and closes it; pages stay in the order they were added. The same
// toolkit also makes the modeless dialogs that float beside the panel.
//
// Contract: AddRollupPage builds the page, sends its handler Init and returns
// it (null when the template is faulty); the panel owns it until
// DeleteRollupPage, which sends Destroy first. Page indices run from 0 in
// panel order; calls with a page or index the panel does not hold do
// nothing and answer -1 or false. The scroll position is in pixels from the
// top, kept within 0 and GetScrollRange.

#include <memory>
#include <string>

#include "platform/Orv_DialogPage.h"

// Flags of AddRollupPage.
enum : int {
  ORV_ROLLUP_OPEN = 0,    // the page shows its controls
  ORV_ROLLUP_CLOSED = 1,  // only its title bar shows
};

class ORV_CommandPanel {
 public:
  virtual ~ORV_CommandPanel() = default;

  virtual ORV_DialogPage* AddRollupPage(const ORV_DialogTemplate& dialog, const std::string& title,
                                        ORV_DialogPageHandler handler, int flags) = 0;
  virtual void DeleteRollupPage(ORV_DialogPage* page) = 0;
  virtual int GetNumPages() const = 0;
  virtual ORV_DialogPage* GetPage(int index) const = 0;
  virtual int GetPageIndex(const ORV_DialogPage* page) const = 0;
  virtual std::string GetPageTitle(int index) const = 0;
  virtual void SetPageOpen(int index, bool open) = 0;
  virtual bool IsPageOpen(int index) const = 0;

  virtual void SetScrollPos(int pixels) = 0;
  virtual int GetScrollPos() const = 0;
  // The largest scroll position: the height of the pages beyond the view.
  virtual int GetScrollRange() const = 0;

  // A modeless dialog owned by owner, not yet shown; null when the template
  // is faulty. The caller owns it.
  virtual std::unique_ptr<ORV_DialogPage> CreateDialog(const ORV_DialogTemplate& dialog, ORV_WindowHandle owner,
                                                       ORV_DialogPageHandler handler) = 0;
  // Runs a modal dialog owned by owner to its end: the handler gets Init,
  // the user's messages and Destroy; an unhandled Command of control 1 or 2
  // ends it with that id, the close box with 2. The code given to
  // EndDialog, or -1 when the template is faulty.
  virtual int RunModalDialog(const ORV_DialogTemplate& dialog, ORV_WindowHandle owner,
                             ORV_DialogPageHandler handler) = 0;
  virtual void ShowDialog(ORV_DialogPage& dialog, bool show) = 0;
  virtual bool IsDialogShown(const ORV_DialogPage& dialog) const = 0;
};
