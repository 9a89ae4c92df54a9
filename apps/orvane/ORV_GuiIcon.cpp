/*
 * Paints the program's icon from polygons and gradients at whatever size is asked for. All
 * coordinates belong to a 128-unit square that the painter scales to the image. Shapes are painted
 * from back to front, so the order of the Fill calls decides what covers what.
 */
#include "apps/orvane/ORV_GuiIcon.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPolygonF>
#include <QRadialGradient>
#include <algorithm>
#include <initializer_list>

namespace {

// A polygon of the 128-unit design.
QPolygonF Shape(std::initializer_list<QPointF> points) { return QPolygonF(QList<QPointF>(points)); }

void Fill(QPainter& p, const QPolygonF& shape, const QBrush& brush) {
  p.setBrush(brush);
  p.drawPolygon(shape);
}

}  // namespace

QImage Orv_GuiIcon(int size) {
  size = std::max(size, 16);
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  // A new QImage holds undefined pixels; this clears the corners that the rounded tile leaves
  // bare.
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  // At size 64 the factor is 0.5, so the 120-unit tile is 60 pixels wide.
  p.scale(size / 128.0, size / 128.0);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0x23, 0x26, 0x2d));
  p.drawRoundedRect(QRectF(4, 4, 120, 120), 18, 18);

  QRadialGradient glow(QPointF(64, 30), 70);
  glow.setColorAt(0, QColor(0xff, 0xf6, 0xd8));
  glow.setColorAt(1, QColor(0x8a, 0x7f, 0x70));
  Fill(p, Shape({{40, 36}, {88, 36}, {88, 84}, {40, 84}}), glow);                         // back wall
  Fill(p, Shape({{14, 14}, {114, 14}, {88, 36}, {40, 36}}), QColor(0xcf, 0xc6, 0xb4));    // ceiling
  Fill(p, Shape({{14, 114}, {114, 114}, {88, 84}, {40, 84}}), QColor(0xb9, 0xad, 0x98));  // floor
  // Only x matters, as both points share y = 0: dark at the outer edge, bright where the wall
  // meets the back.
  QLinearGradient left(QPointF(14, 0), QPointF(40, 0));
  left.setColorAt(0, QColor(0x7a, 0x14, 0x10));
  left.setColorAt(1, QColor(0xd8, 0x40, 0x2c));
  Fill(p, Shape({{14, 14}, {40, 36}, {40, 84}, {14, 114}}), left);
  QLinearGradient right(QPointF(114, 0), QPointF(88, 0));
  right.setColorAt(0, QColor(0x1d, 0x5a, 0x1c));
  right.setColorAt(1, QColor(0x4f, 0xb5, 0x44));
  Fill(p, Shape({{114, 14}, {88, 36}, {88, 84}, {114, 114}}), right);
  Fill(p, Shape({{50, 20}, {78, 20}, {72, 28}, {56, 28}}), Qt::white);  // the light
  // Colour bled onto the floor.
  Fill(p, Shape({{14, 114}, {40, 84}, {52, 84}, {34, 114}}), QColor(0xd8, 0x40, 0x2c, 64));
  // Alpha 64 of 255 is about a quarter, so the floor shows through.
  Fill(p, Shape({{114, 114}, {88, 84}, {76, 84}, {94, 114}}), QColor(0x4f, 0xb5, 0x44, 64));
  // The block in the light.
  Fill(p, Shape({{56, 66}, {72, 62}, {76, 72}, {60, 76}}), QColor(0xec, 0xe6, 0xda));
  Fill(p, Shape({{56, 66}, {60, 76}, {60, 96}, {56, 88}}), QColor(0xa8, 0x9e, 0x8c));
  Fill(p, Shape({{60, 76}, {76, 72}, {76, 92}, {60, 96}}), QColor(0xd6, 0xcd, 0xbd));
  // The painter must let go of the image before it is returned.
  p.end();
  return image;
}
