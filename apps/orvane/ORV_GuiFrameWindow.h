#pragma once
// ORV_GuiFrameWindow: the rendered frame in a window of its own, with a
// "Save Image..." button that asks for a file (.png, .exr or .hdr) and
// hands it to the desktop's SaveImage, which writes it safely and never
// over the scene it shows.

#include <QWidget>

class QLabel;
class QPushButton;
class Bitmap;
class ORV_AppDesktop;

class ORV_GuiFrameWindow : public QWidget {
 public:
  explicit ORV_GuiFrameWindow(ORV_AppDesktop& desktop, QWidget* parent = nullptr);

  // Shows the desktop's image, titled with the scene's name.
  void ShowImage();
  // Saves to path; a failure shows its reason in a message box (when
  // quietly is clear) and answers false.
  bool SaveTo(const QString& path, bool quietly = false);
  QLabel* Picture() const { return m_Picture; }

 private:
  void AskAndSave();

  ORV_AppDesktop& m_Desktop;
  QLabel* m_Picture;
  QPushButton* m_Save;
};

// The bitmap as an 8-bit image for the screen (gamma 2.2, clamped).
QImage Orv_GuiBitmapImage(const Bitmap& bitmap, float gamma = 2.2f);
