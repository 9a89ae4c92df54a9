#include "platform/Orv_QtImageList.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <array>
#include <mutex>

namespace {

// The glyph of a pair, drawn in the 16 x 15 box.
void DrawGlyph(QPainter& p, int pair) {
  switch (pair) {
    case 2:  // the floating panel: a small window
      p.drawRect(2, 2, 11, 10);
      p.drawLine(2, 5, 13, 5);
      break;
    case 14:  // pan: arrows to the four sides
      p.drawLine(8, 2, 8, 12);
      p.drawLine(3, 7, 13, 7);
      p.drawPolyline(QPolygon({{6, 4}, {8, 2}, {10, 4}}));
      p.drawPolyline(QPolygon({{6, 10}, {8, 12}, {10, 10}}));
      p.drawPolyline(QPolygon({{5, 5}, {3, 7}, {5, 9}}));
      p.drawPolyline(QPolygon({{11, 5}, {13, 7}, {11, 9}}));
      break;
    case 18:  // rotate: an almost closed circle with an arrow head
      p.drawArc(3, 2, 10, 10, 60 * 16, 300 * 16);
      p.drawPolyline(QPolygon({{10, 1}, {11, 3}, {9, 5}}));
      break;
    case 22:  // reset view: a house
      p.drawPolyline(QPolygon({{2, 8}, {8, 2}, {14, 8}}));
      p.drawRect(4, 8, 8, 5);
      break;
    case 24:  // field of view: a viewing cone
      p.drawLine(2, 7, 13, 2);
      p.drawLine(2, 7, 13, 12);
      p.drawArc(9, 2, 6, 10, -70 * 16, 140 * 16);
      break;
    case 26:  // move: an arrow forward
      p.drawLine(8, 13, 8, 2);
      p.drawPolyline(QPolygon({{4, 6}, {8, 2}, {12, 6}}));
      break;
    case 30:  // tilt: a curved arrow across
      p.drawArc(2, 4, 12, 8, 20 * 16, 140 * 16);
      p.drawPolyline(QPolygon({{11, 2}, {13, 5}, {10, 6}}));
      break;
    case 38:  // refresh: two arrows round a circle
      p.drawArc(3, 2, 10, 10, 20 * 16, 140 * 16);
      p.drawArc(3, 2, 10, 10, 200 * 16, 140 * 16);
      p.drawPolyline(QPolygon({{12, 2}, {12, 5}, {9, 5}}));
      p.drawPolyline(QPolygon({{4, 12}, {4, 9}, {7, 9}}));
      break;
    default:  // a plain mark, so every index shows something
      p.drawEllipse(6, 5, 4, 4);
      break;
  }
}

QImage Draw(int index) {
  const bool pressed = index % 2 == 1 && index != 2;
  const int pair = pressed ? index - 1 : index;
  QImage image(ORV_IMAGE_WIDTH, ORV_IMAGE_HEIGHT, QImage::Format_ARGB32_Premultiplied);
  // Released: dark glyph on a clear ground; pressed: light glyph on a dark ground.
  image.fill(pressed ? QColor(60, 90, 140) : QColor(0, 0, 0, 0));
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setPen(QPen(pressed ? QColor(255, 255, 255) : QColor(20, 20, 20), 1));
  DrawGlyph(painter, pair);
  painter.end();
  return image;
}

}  // namespace

QPixmap Orv_QtImage(int index) {
  if (index < 0 || index >= ORV_IMAGE_COUNT) return {};
  static std::once_flag once;
  static std::array<QImage, ORV_IMAGE_COUNT> images;
  // Images, not pixmaps, are kept: they outlive the application safely.
  std::call_once(once, [] {
    for (int i = 0; i < ORV_IMAGE_COUNT; ++i) images[i] = Draw(i);
  });
  return QPixmap::fromImage(images[index]);
}
