#pragma once
// ORV_SetupBackground: the setup program's window behind its pages, the size
// of the screen: a vertical gradient of 64 blues from full blue down to dark
// blue, and the product's lines in white, each centred across the window in
// a band of its own.

#include <QWidget>

class ORV_SetupBackground : public QWidget {
 public:
  ORV_SetupBackground();

 protected:
  void paintEvent(QPaintEvent* event) override;
};

// Moves a page to the middle of the background's width, below the product's
// lines where the screen is tall enough, centred on it otherwise.
void Orv_PlaceSetupPage(QWidget* page, const QWidget* background);

// The blue of scanline y in a window height pixels high (0..255).
int Orv_BackgroundBlue(int y, int height);
