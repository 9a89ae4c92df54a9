/*
 * Drives one template-built dialog on behalf of a listener. Open creates the dialog and installs a
 * handler that turns its messages into OnViewCommand calls; Close undoes this and also runs at the
 * start of Open and in the destructor. The item methods forward to the dialog and do nothing, or
 * return a neutral value, while none is open. ShowPreview puts an existing window into a widget
 * inside the preview frame, and that widget must never outlive the dialog.
 */
#include "interface/qt/ORV_QtProgressView.h"

#include <QApplication>
#include <QWidget>

#include "interface/ORV_DialogTemplates.h"
#include "platform/Orv_QtDialog.h"
#include "platform/Orv_QtPreviewWidget.h"

ORV_QtProgressView::ORV_QtProgressView(std::function<void()> onClose) : m_OnClose(std::move(onClose)) {}

ORV_QtProgressView::~ORV_QtProgressView() { Close(); }

bool ORV_QtProgressView::Open(int dialogId, const char* caption, ORV_WindowHandle owner,
                              ORV_ProgressViewListener* listener) {
  // Runs before the template lookup, so an Open that fails leaves the view closed rather than
  // showing the earlier dialog.
  Close();
  const ORV_DialogTemplate* dialog = Orv_FindDialogTemplate(dialogId);
  if (!dialog) return false;
  m_Listener = listener;
  const auto handler = [this](ORV_QtDialog&, const ORV_DialogMessage& message) {
    // Reads m_Listener at each message instead of capturing the listener, so commands stop as soon
    // as Close clears it.
    const auto command = [this](int id) {
      if (m_Listener) m_Listener->OnViewCommand(id);
    };
    switch (message.type) {
      case ORV_DialogMessageType::Command:
        if (message.notification == ORV_NOTIFY_CLICKED || message.notification == ORV_NOTIFY_SELCHANGE)
          command(message.id);
        return true;
      case ORV_DialogMessageType::KeyUp:
        if (message.id != Qt::Key_Escape) return false;
        command(ORV_IDC_CANCEL);
        return true;
      case ORV_DialogMessageType::Close:
        command(ORV_IDC_CANCEL);
        // Comes after the cancel command, so the listener hears of the cancel before the
        // program-wide callback runs.
        if (m_OnClose) m_OnClose();
        return true;
      default: return false;
    }
  };
  m_Dialog = ORV_QtDialog::Create(*dialog, owner, handler);
  if (!m_Dialog) {
    m_Listener = nullptr;
    return false;
  }
  if (caption) m_Dialog->Widget()->setWindowTitle(QString::fromUtf8(caption));
  m_Dialog->Show();
  return true;
}

void ORV_QtProgressView::Close() {
  // Cleared before the dialog is destroyed, so a message sent during destruction reaches no
  // listener.
  m_Listener = nullptr;
  m_PreviewWidget = nullptr;  // a child of the dialog, which goes now
  m_Dialog.reset();
}

ORV_WindowHandle ORV_QtProgressView::GetWindow() const { return m_Dialog ? m_Dialog->Handle() : nullptr; }

void ORV_QtProgressView::SetItemText(int id, const char* text) {
  if (m_Dialog) m_Dialog->SetItemText(id, text ? text : "");
}

void ORV_QtProgressView::EnableItem(int id, bool enable) {
  if (m_Dialog) m_Dialog->EnableItem(id, enable);
}

void ORV_QtProgressView::SetItemChecked(int id, bool checked) {
  if (m_Dialog) m_Dialog->CheckItem(id, checked);
}

bool ORV_QtProgressView::IsItemChecked(int id) const { return m_Dialog && m_Dialog->IsItemChecked(id); }

void ORV_QtProgressView::SetComboSelection(int id, int index) {
  if (m_Dialog) m_Dialog->SetSelection(id, index);
}

int ORV_QtProgressView::GetComboSelection(int id) const { return m_Dialog ? m_Dialog->GetSelection(id) : -1; }

void ORV_QtProgressView::SetProgressRange(int id, int low, int high) {
  if (m_Dialog) m_Dialog->SetProgressRange(id, low, high);
}

void ORV_QtProgressView::SetProgressPos(int id, int pos) {
  if (m_Dialog) m_Dialog->SetProgressPos(id, pos);
}

bool ORV_QtProgressView::GetPreviewArea(int& width, int& height) const {
  width = height = 0;
  QWidget* frame = m_Dialog ? m_Dialog->Item(ORV_IDC_RAD_PREVIEWFRAME) : nullptr;
  if (!frame) return false;
  // The contents rectangle leaves out the frame's border; ShowPreview places its widget in the
  // same rectangle, so the sizes agree.
  const QRect inside = frame->contentsRect();
  width = inside.width();
  height = inside.height();
  return width > 0 && height > 0;
}

void ORV_QtProgressView::ShowPreview(ORV_PlainWindowHandle window) {
  QWidget* frame = m_Dialog ? m_Dialog->Item(ORV_IDC_RAD_PREVIEWFRAME) : nullptr;
  // Tested before the frame, so a null window detaches the preview even when no frame is found.
  if (!window) {
    // The window goes after this: the widget lets go of it first.
    delete m_PreviewWidget;
    m_PreviewWidget = nullptr;
    return;
  }
  if (!frame) return;
  if (!m_PreviewWidget) m_PreviewWidget = new ORV_PreviewWidget(frame);
  m_PreviewWidget->setGeometry(frame->contentsRect());
  m_PreviewWidget->Attach(window);
  m_PreviewWidget->show();
}

std::unique_ptr<ORV_ProgressView> ORV_QtProgressViewFactory::CreateView(int dialogId) {
  // The cast also fails for a plain QCoreApplication, under which widgets cannot be created.
  if (!qobject_cast<QApplication*>(QCoreApplication::instance()) || !Orv_FindDialogTemplate(dialogId)) return nullptr;
  return std::make_unique<ORV_QtProgressView>(m_OnClose);
}
