/*
 * Shows a platform window's presented images in a widget and feeds the widget's mouse back to that
 * window. Attach installs a viewer callback that queues an update on the application's thread, and
 * paintEvent then fetches the image through Frame. Mouse events pass through Forward, which sets
 * the platform's screen size, window origin and cursor before it sends the message.
 */
#include "platform/Orv_QtPreviewWidget.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

namespace {

// The window's message for a button going down or up; 0 for other buttons.
unsigned int ButtonMessage(Qt::MouseButton button, bool down) {
  switch (button) {
    case Qt::LeftButton: return down ? ORV_MSG_LBUTTONDOWN : ORV_MSG_LBUTTONUP;
    case Qt::RightButton: return down ? ORV_MSG_RBUTTONDOWN : ORV_MSG_RBUTTONUP;
    case Qt::MiddleButton: return down ? ORV_MSG_MBUTTONDOWN : ORV_MSG_MBUTTONUP;
    default: return 0;
  }
}

}  // namespace

// Whether the widget still exists; read on the widget's thread only, by the
// repaint requests that presented images queue there.
struct ORV_PreviewWidget::Liveness {
  bool alive = true;
};

ORV_PreviewWidget::ORV_PreviewWidget(QWidget* parent) : QWidget(parent), m_Alive(std::make_shared<Liveness>()) {
  setMouseTracking(false);
  setAttribute(Qt::WA_OpaquePaintEvent);
}

ORV_PreviewWidget::~ORV_PreviewWidget() {
  Detach();
  // Detach comes first to stop new requests; the flag then turns those already queued into no-ops.
  m_Alive->alive = false;
}

void ORV_PreviewWidget::Attach(ORV_PlainWindowHandle window) {
  Detach();
  m_Window = window;
  if (!m_Window) return;
  const ORV_Rect client = Orv_GetClientRect(m_Window);
  setFixedSize(client.right - client.left, client.bottom - client.top);
  // The callback and the queued call share ownership of the flag, so it can be read after the
  // widget is gone. Their context is the application object, so Qt would not drop the call with
  // the widget.
  std::shared_ptr<Liveness> alive = m_Alive;
  Orv_SetWindowViewer(m_Window, [this, alive] {
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [this, alive] {
          if (alive->alive) update();
        },
        Qt::QueuedConnection);
  });
  update();
}

void ORV_PreviewWidget::Detach() {
  if (m_Window) Orv_SetWindowViewer(m_Window, nullptr);
  m_Window = nullptr;
}

QImage ORV_PreviewWidget::Frame() const {
  int width = 0, height = 0;
  const std::vector<uint32_t> pixels = Orv_GetPresentedImage(m_Window, width, height);
  if (pixels.empty()) return QImage();
  // This QImage only borrows the vector's memory, bottom row first; the mirrored copy moves row 0
  // of 240 to row 239 and may outlive the vector.
  const QImage bottomUp(reinterpret_cast<const uchar*>(pixels.data()), width, height, qsizetype(width) * 4,
                        QImage::Format_RGBA8888);
  return bottomUp.mirrored(false, true);  // copies
}

QSize ORV_PreviewWidget::sizeHint() const {
  if (!m_Window) return QSize(320, 240);
  const ORV_Rect client = Orv_GetClientRect(m_Window);
  return QSize(client.right - client.left, client.bottom - client.top);
}

void ORV_PreviewWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QImage frame = Frame();
  if (frame.isNull())
    painter.fillRect(rect(), Qt::black);
  else
    painter.drawImage(0, 0, frame);
}

void ORV_PreviewWidget::Forward(unsigned int message, QMouseEvent* event) {
  if (!m_Window) return;
  const QPoint origin = mapToGlobal(QPoint(0, 0));
  if (QScreen* screen = this->screen()) {
    const QRect geometry = screen->geometry();
    Orv_SetScreenSize(geometry.width(), geometry.height());
  }
  Orv_SetWindowOrigin(m_Window, origin.x(), origin.y());
  const QPoint global = event->globalPosition().toPoint();
  Orv_SetCursorPos(global.x(), global.y());
  const QPoint local = event->position().toPoint();
  // A drag keeps sending moves from outside the widget, so local can be negative or beyond its
  // size.
  Orv_SendMessage(m_Window, message, 0, Orv_MakePointParam(local.x(), local.y()));
  int x = 0, y = 0;
  Orv_GetCursorPos(x, y);
  // The handler may have moved the platform's cursor: sent at (1919, 500) and set to (1, 500), the
  // positions differ and the real pointer follows.
  if (x != global.x() || y != global.y()) QCursor::setPos(x, y);
}

void ORV_PreviewWidget::mousePressEvent(QMouseEvent* event) {
  if (const unsigned int message = ButtonMessage(event->button(), true)) Forward(message, event);
}

void ORV_PreviewWidget::mouseReleaseEvent(QMouseEvent* event) {
  if (const unsigned int message = ButtonMessage(event->button(), false)) Forward(message, event);
}

void ORV_PreviewWidget::mouseMoveEvent(QMouseEvent* event) { Forward(ORV_MSG_MOUSEMOVE, event); }

int Orv_QtChooseMenuItem(ORV_PopupMenu menu, int x, int y) {
  QMenu popup;
  for (int i = 0; i < Orv_GetMenuItemCount(menu); ++i)
    popup.addAction(QString::fromStdString(Orv_GetMenuItemText(menu, i)))->setData(i);
  // The answer is the item's position in the menu; a dismissed menu gives a null action and so -1.
  QAction* picked = popup.exec(QPoint(x, y));
  return picked ? picked->data().toInt() : -1;
}
