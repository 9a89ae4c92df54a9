#pragma once
// Helpers on the controls of a dialog given by its window handle: the
// pressed state of a custom button, tooltips, and a vertical line drawn with
// both end pixels. A handle that is no dialog of ours, or an id that is no
// such control, changes nothing and answers 0.

#include "platform/ORV_WindowHandle.h"

class QPainter;
class QWidget;

// The control with id inside the window dialog, or null.
QWidget* Orv_QtDialogItem(ORV_WindowHandle dialog, int id);

// 1 when the custom button id is pressed, else 0 (also for other controls).
int Orv_QtIsButtonChecked(ORV_WindowHandle dialog, int id);
// Presses (state non-zero) or releases the custom button id.
void Orv_QtCheckButton(ORV_WindowHandle dialog, int id, int state);
// Gives control id the tooltip text (copied); nothing for a null text.
void Orv_QtAddToolTip(ORV_WindowHandle dialog, int id, const char* text);

// The column x from y1 to y2, both ends drawn, whichever way round they are.
void Orv_QtVertLine(QPainter& painter, int x, int y1, int y2);
