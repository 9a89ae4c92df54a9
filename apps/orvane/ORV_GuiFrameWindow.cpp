/*
 * Shows the rendered image in a window of its own and lets the user save it. ShowImage turns the
 * desktop's float bitmap into an 8-bit picture for the label. Saving passes only a path back to
 * the desktop, so this screen copy is not what is handed over for the file.
 */
#include "apps/orvane/ORV_GuiFrameWindow.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <string>

#include "apps/orvane/ORV_AppDesktop.h"
#include "host/Bitmap.h"

QImage Orv_GuiBitmapImage(const Bitmap& bitmap, float gamma) {
  QImage image(bitmap.Width(), bitmap.Height(), QImage::Format_RGB32);
  const auto encode = [gamma](float v) {
    // Clamping comes first because pow of a negative base with a fractional exponent is not a
    // number. At gamma 2.2 a value of 0.5 becomes about 0.73 and is stored as 186.
    return int(std::lround(std::pow(std::clamp(v, 0.0f, 1.0f), 1.0f / gamma) * 255.0f));
  };
  for (int y = 0; y < bitmap.Height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < bitmap.Width(); ++x) {
      const AColor c = bitmap.GetPixel(x, y);
      row[x] = qRgb(encode(c.r), encode(c.g), encode(c.b));
    }
  }
  return image;
}

ORV_GuiFrameWindow::ORV_GuiFrameWindow(ORV_AppDesktop& desktop, QWidget* parent)
    : QWidget(parent, Qt::Window), m_Desktop(desktop) {
  auto* scroll = new QScrollArea(this);
  m_Picture = new QLabel(scroll);
  m_Picture->setAlignment(Qt::AlignCenter);
  scroll->setWidget(m_Picture);
  // The label grows to fill the scroll area, so a small picture sits centred and a large one
  // scrolls.
  scroll->setWidgetResizable(true);
  m_Save = new QPushButton("Save Image...", this);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(m_Save);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(scroll, 1);
  layout->addLayout(buttons);
  connect(m_Save, &QPushButton::clicked, this, [this] { AskAndSave(); });
}

void ORV_GuiFrameWindow::ShowImage() {
  const Bitmap& image = m_Desktop.Image();
  m_Picture->setPixmap(QPixmap::fromImage(Orv_GuiBitmapImage(image, m_Desktop.ImageOptions().gamma)));
  setWindowTitle(QString::fromStdString("Rendered Frame - " + m_Desktop.SceneName()));
  // The extra pixels leave room around the picture and for the button row: 800 x 600 asks for 840
  // x 680, while 1920 x 1080 is held at 1200 x 900.
  resize(std::min(image.Width() + 40, 1200), std::min(image.Height() + 80, 900));
  show();
  raise();
}

bool ORV_GuiFrameWindow::SaveTo(const QString& path, bool quietly) {
  std::string error;
  if (m_Desktop.SaveImage(path.toStdString(), error)) return true;
  if (!quietly) QMessageBox::warning(this, "Save Image", QString::fromStdString(error));
  return false;
}

void ORV_GuiFrameWindow::AskAndSave() {
  const QString path = QFileDialog::getSaveFileName(
      this, "Save Image", QString(), "Images (*.png *.exr *.hdr);;PNG (*.png);;OpenEXR (*.exr);;Radiance HDR (*.hdr)");
  // The path is empty when the user cancels the dialog.
  if (!path.isEmpty()) SaveTo(path);
}
