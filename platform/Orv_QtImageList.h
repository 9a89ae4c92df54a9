#pragma once
// The program's button images: one list per process of ORV_IMAGE_COUNT
// images of 16 x 15 pixels, drawn by us on first use. Pairs (i, i + 1) are a
// button's released and pressed look; the navigation glyphs sit at the
// indices the dialogs name (14 pan, 18 rotate, 22 reset view, 24 field of
// view, 26 move, 30 tilt, 38 refresh, 2 the floating panel). Needs the Qt
// application.

#include <QPixmap>

inline constexpr int ORV_IMAGE_COUNT = 46;
inline constexpr int ORV_IMAGE_WIDTH = 16;
inline constexpr int ORV_IMAGE_HEIGHT = 15;

// The image at index; an empty pixmap for an index outside the list.
QPixmap Orv_QtImage(int index);
