/*
 * Finds a dialog's direct child by the number in its orvControlId property and reads or changes
 * that control, with null from the lookup serving as the common "no such control" case.
 */
#include "platform/Orv_QtWindowHelpers.h"

#include <QPainter>
#include <QWidget>
#include <algorithm>

#include "platform/Orv_QtControls.h"
#include "platform/Orv_QtDialog.h"

QWidget* Orv_QtDialogItem(ORV_WindowHandle dialog, int id) {
  QWidget* window = Orv_QtWidget(dialog);
  if (!window || id == ORV_IDC_STATIC) return nullptr;
  for (QWidget* child : window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    bool ok = false;
    // A child without the property converts to 0 with ok false, so checking ok keeps id 0 from
    // matching it.
    if (child->property("orvControlId").toInt(&ok) == id && ok) return child;
  }
  return nullptr;
}

int Orv_QtIsButtonChecked(ORV_WindowHandle dialog, int id) {
  auto* button = qobject_cast<ORV_QtCustButton*>(Orv_QtDialogItem(dialog, id));
  // The cast gives null for a missing control as well as for another class, so both answer 0.
  return button && button->IsPressed() ? 1 : 0;
}

void Orv_QtCheckButton(ORV_WindowHandle dialog, int id, int state) {
  if (auto* button = qobject_cast<ORV_QtCustButton*>(Orv_QtDialogItem(dialog, id))) button->SetPressed(state != 0);
}

void Orv_QtAddToolTip(ORV_WindowHandle dialog, int id, const char* text) {
  if (!text) return;
  if (QWidget* control = Orv_QtDialogItem(dialog, id)) control->setToolTip(QString::fromUtf8(text));
}

void Orv_QtVertLine(QPainter& painter, int x, int y1, int y2) {
  painter.drawLine(x, std::min(y1, y2), x, std::max(y1, y2));
}
