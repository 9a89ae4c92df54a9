#pragma once
// ORV_PreviewWidget: shows a platform window in a Qt widget. It paints the
// last image the window presented (the preview's OpenGL frames, drawn on the
// headless context) and gives the window its mouse: presses, releases and
// moves become the window's messages in client coordinates, with the
// platform's screen size, cursor and the window's screen origin kept to
// Qt's, and a cursor the window moves (at a screen edge) moved on the
// screen too. The widget may sit in any layout, such as the progress
// dialog's preview frame.
//
// Contract: one window per widget, attached for the widget's life or until
// Attach(null); the window must outlive its attachment. Presented images may
// come from any thread; the widget repaints on its own thread.

#include <QImage>
#include <QWidget>
#include <memory>

#include "platform/Orv_Window.h"

class ORV_PreviewWidget : public QWidget {
 public:
  explicit ORV_PreviewWidget(QWidget* parent = nullptr);
  ~ORV_PreviewWidget() override;

  // Shows window (null detaches) at the window's client size.
  void Attach(ORV_PlainWindowHandle window);
  ORV_PlainWindowHandle GetWindow() const { return m_Window; }
  // The window's last presented image, top row first (null before one).
  QImage Frame() const;

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  struct Liveness;
  // Sends a mouse message for the event and moves the screen's cursor where
  // the window moved the platform's.
  void Forward(unsigned int message, QMouseEvent* event);
  void Detach();

  ORV_PlainWindowHandle m_Window = nullptr;
  std::shared_ptr<Liveness> m_Alive;
};

// A menu chooser for Orv_SetMenuChooser that shows the pop-up menu as a Qt
// menu at the screen position and answers the picked item.
int Orv_QtChooseMenuItem(ORV_PopupMenu menu, int x, int y);
