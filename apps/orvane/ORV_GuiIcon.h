#pragma once
// The program's icon, drawn in code: a room seen through its open front,
// lit by the glowing panel in its ceiling, its red and green walls
// bleeding colour onto the floor, a block standing in the light. The
// desktop application shows it as its window icon; the build writes it as
// the PNG files that `cmake --install` puts among the desktop's icons.

#include <QImage>

// The icon at size x size pixels (at least 16).
QImage Orv_GuiIcon(int size);
