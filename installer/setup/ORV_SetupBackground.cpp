/*
 * Paints the window behind the setup's pages and works out where a page goes on it. The bands in
 * kLines serve both: paintEvent draws the texts in them, and Orv_PlaceSetupPage keeps pages below
 * the last one.
 */
#include "installer/setup/ORV_SetupBackground.h"

#include <QPainter>

#include <algorithm>
#include <iterator>

#include "installer/ORV_SetupText.h"

namespace {

struct TextLine {
  const char* text;
  int pixelHeight;
  bool italic;
  int top, bottom;  // the band, in pixels from the top
};

constexpr TextLine kLines[] = {
    {"Orvane", 62, true, 90, 152},
    {"Global Illumination Tools 1.0", 32, false, 160, 222},
    {"for 3D Studio MAX / VIZ", 32, false, 230, 292},
    {"made by the Orvane project", 16, false, 300, 362},
};

}  // namespace

void Orv_PlaceSetupPage(QWidget* page, const QWidget* background) {
  if (!page || !background) return;
  // Below the last line's band, with a margin, so that no page hides a line.
  constexpr int kMargin = 16;
  // The last band ends at 362, so pages start at 378 or lower if they fit. On an area 1080 high at
  // y 0, a page 400 high would be centred at 340 and is moved down to 378; one 300 high stays
  // centred at 390.
  const int below = std::end(kLines)[-1].bottom + kMargin;
  const QRect area = background->geometry();
  const QSize size = page->frameGeometry().size();
  const int x = area.x() + (area.width() - size.width()) / 2;
  const int centred = area.y() + (area.height() - size.height()) / 2;
  const int y = area.y() + below + size.height() <= area.bottom() ? std::max(centred, area.y() + below) : centred;
  page->move(x, y);
}

// Integer division makes the gradient's steps. At height 1080, scanline 540 gives pen 31 and blue
// 131, and the last scanline, 1079, gives pen 62 and blue 7. A height of zero or less returns full
// blue, which avoids dividing by zero.
int Orv_BackgroundBlue(int y, int height) {
  if (height <= 0) return 255;
  const int pen = 63 * y / height;
  return 255 - 4 * pen;
}

ORV_SetupBackground::ORV_SetupBackground() {
  setWindowTitle(QString::fromUtf8(ORV_SETUP_WINDOW_TITLE));
  // paintEvent covers every scanline, so Qt need not clear the window first.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void ORV_SetupBackground::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const int h = height();
  for (int y = 0; y < h; ++y) {
    painter.setPen(QColor(0, 0, Orv_BackgroundBlue(y, h)));
    painter.drawLine(0, y, width(), y);
  }
  painter.setPen(Qt::white);
  for (const TextLine& line : kLines) {
    QFont font("Times New Roman");
    font.setStyleHint(QFont::Serif);
    font.setPixelSize(line.pixelHeight);
    font.setBold(true);
    font.setItalic(line.italic);
    painter.setFont(font);
    painter.drawText(QRect(0, line.top, width(), line.bottom - line.top), Qt::AlignCenter,
                     QString::fromUtf8(line.text));
  }
}
