#pragma once
// The progress dialogs as Qt dialogs: a view (ORV_ProgressView) that builds
// the dialog's template into widgets and reports the user's clicks, toggles
// and combo choices as commands. The close box and the Escape key send
// ORV_IDC_CANCEL; the close box also calls the view's close callback, which
// the program uses to stop the whole command.

#include <functional>
#include <memory>

#include "interface/ORV_ProgressView.h"

class ORV_PreviewWidget;
class ORV_QtDialog;

class ORV_QtProgressView : public ORV_ProgressView {
 public:
  explicit ORV_QtProgressView(std::function<void()> onClose = {});
  ~ORV_QtProgressView() override;

  bool Open(int dialogId, const char* caption, ORV_WindowHandle owner, ORV_ProgressViewListener* listener) override;
  void Close() override;
  ORV_WindowHandle GetWindow() const override;

  void SetItemText(int id, const char* text) override;
  void EnableItem(int id, bool enable) override;
  void SetItemChecked(int id, bool checked) override;
  bool IsItemChecked(int id) const override;
  void SetComboSelection(int id, int index) override;
  int GetComboSelection(int id) const override;
  void SetProgressRange(int id, int low, int high) override;
  void SetProgressPos(int id, int pos) override;
  bool GetPreviewArea(int& width, int& height) const override;
  void ShowPreview(ORV_PlainWindowHandle window) override;

  // The dialog while open (tests reach its widgets through it), else null.
  ORV_QtDialog* Dialog() const { return m_Dialog.get(); }

 private:
  std::function<void()> m_OnClose;
  ORV_ProgressViewListener* m_Listener = nullptr;
  std::unique_ptr<ORV_QtDialog> m_Dialog;
  // The preview window's widget in frame 1286, owned by the frame.
  ORV_PreviewWidget* m_PreviewWidget = nullptr;
};

// Qt views for both progress dialogs; null views without a Qt application.
class ORV_QtProgressViewFactory : public ORV_ProgressViewFactory {
 public:
  explicit ORV_QtProgressViewFactory(std::function<void()> onClose = {}) : m_OnClose(std::move(onClose)) {}
  std::unique_ptr<ORV_ProgressView> CreateView(int dialogId) override;

 private:
  std::function<void()> m_OnClose;
};
