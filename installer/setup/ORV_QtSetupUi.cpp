/*
 * Shows the setup's pages as Qt dialogs and passes their messages to the installer's handlers.
 * RunPage wraps a handler to paint the picture, place the page and turn the returned code into the
 * dialog's end. With an autopilot, a timer started at Init takes the screenshot and then answers
 * the page. The progress page is modeless: it lives in m_Progress from OpenProgress to
 * CloseProgress and is photographed from Pump.
 */
#include "installer/setup/ORV_QtSetupUi.h"

#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include "installer/ORV_SetupTemplates.h"
#include "installer/setup/ORV_SetupBackground.h"
#include "platform/Orv_QtDialog.h"

namespace {

// How long a page shows before the autopilot answers it (milliseconds).
constexpr int ORV_AUTOPILOT_DELAY = 400;

}  // namespace

ORV_QtSetupUi::ORV_QtSetupUi(QWidget* background, ORV_HeadlessSetupUi::User autopilot, std::string screenshots)
    : m_Background(background), m_Autopilot(std::move(autopilot)), m_Screenshots(std::move(screenshots)) {}

ORV_QtSetupUi::~ORV_QtSetupUi() = default;

// m_Background is a QPointer, so it turns null by itself if the window is destroyed first.
ORV_WindowHandle ORV_QtSetupUi::Owner() const { return Orv_QtHandle(m_Background.data()); }

void ORV_QtSetupUi::Screenshot(int templateId) {
  if (m_Screenshots.empty()) return;
  QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return;
  // A page shown again (the readme after the licence) gets a number.
  const int shown = ++m_Shots[templateId];
  // The first shot of template 121 is page-121.png, the second page-121-2.png.
  const std::string name = "/page-" + std::to_string(templateId) + (shown > 1 ? "-" + std::to_string(shown) : "");
  const QString path = QString::fromStdString(m_Screenshots + name + ".png");
  screen->grabWindow(0).save(path, "PNG");
}

void ORV_QtSetupUi::Autopilot(ORV_QtDialog& dialog) {
  QPointer<QWidget> widget = dialog.Widget();
  // The widget is the timer's context object, so Qt drops the call if the page is destroyed within
  // the delay, and the captured dialog reference is not used after that. The QPointer copy is
  // tested again below because the answer itself may close the page.
  QTimer::singleShot(ORV_AUTOPILOT_DELAY, widget, [this, &dialog, widget] {
    Screenshot(dialog.Template().id);
    m_Autopilot(dialog);
    // A page the autopilot left open ends without an answer.
    if (widget && widget->isVisible()) dialog.EndDialog(-1);
  });
}

int ORV_QtSetupUi::RunPage(const ORV_DialogTemplate& page, const ORV_SetupPageHandler& handler,
                           const ORV_RgbImage* picture) {
  // The QImage borrows the caller's pixels without copying, so picture must stay alive until the
  // page ends. The row length is given because RGB888 rows are packed, while QImage would
  // otherwise expect rows aligned to 4 bytes: 461 pixels make 1383 bytes, not 1384.
  QImage image;
  if (picture)
    image = QImage(picture->rgb.data(), picture->width, picture->height, static_cast<qsizetype>(picture->width) * 3,
                   QImage::Format_RGB888);
  auto wrapper = [this, &handler, &image](ORV_QtDialog& dialog, const ORV_DialogMessage& message) {
    if (message.type == ORV_DialogMessageType::Paint && !image.isNull()) {
      QPainter painter(dialog.Widget());
      painter.drawImage(0, 0, image);
      return true;
    }
    // Escape is rewritten as Close, so a handler has one way of leaving to deal with.
    ORV_DialogMessage given = message;
    if (message.type == ORV_DialogMessageType::KeyUp && message.id == Qt::Key_Escape)
      given = {ORV_DialogMessageType::Close};
    if (given.type == ORV_DialogMessageType::Init) Orv_PlaceSetupPage(dialog.Widget(), m_Background.data());
    const int code = handler(dialog, given);
    // This comes after the handler has seen Init, so the autopilot meets a page that is already
    // set up.
    if (given.type == ORV_DialogMessageType::Init && m_Autopilot) Autopilot(dialog);
    if (code != ORV_PAGE_GOES_ON) dialog.EndDialog(code);
    return given.type == ORV_DialogMessageType::Command || given.type == ORV_DialogMessageType::Close ||
           given.type == ORV_DialogMessageType::KeyUp;
  };
  return ORV_QtDialog::RunModal(page, Owner(), wrapper);
}

ORV_DialogPage* ORV_QtSetupUi::OpenProgress(const ORV_DialogTemplate& page, const ORV_SetupPageHandler& handler) {
  m_ProgressShot = false;
  // The handler is copied because the dialog outlives this call. Its code is not used: the page
  // stays until CloseProgress.
  m_Progress = ORV_QtDialog::Create(page, Owner(), [handler](ORV_QtDialog& dialog, const ORV_DialogMessage& message) {
    handler(dialog, message);
    return message.type == ORV_DialogMessageType::Command || message.type == ORV_DialogMessageType::Close;
  });
  if (!m_Progress) return nullptr;
  m_Progress->SetProgressRange(ORV_IDC_PROGRESS_BAR, 0, 100);
  m_Progress->SetProgressPos(ORV_IDC_PROGRESS_BAR, 0);
  Orv_PlaceSetupPage(m_Progress->Widget(), m_Background.data());
  m_Progress->Show();
  return m_Progress.get();
}

void ORV_QtSetupUi::Pump() {
  QApplication::processEvents();
  if (m_Progress && !m_ProgressShot && !m_Screenshots.empty()) {
    // Let the window manager draw the new window before the picture is taken.
    for (int i = 0; i < 10; ++i) {
      QThread::msleep(20);
      QApplication::processEvents();
    }
    Screenshot(m_Progress->Template().id);
    m_ProgressShot = true;
  }
}

// Destroys the dialog, so the pointer OpenProgress returned must not be used afterwards.
void ORV_QtSetupUi::CloseProgress() { m_Progress.reset(); }
