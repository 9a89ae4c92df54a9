/*
 * Adapts Qt's tool button and spin box to what the dialogs need. The button picks its icon from
 * its pressed state whenever it is toggled or the program sets it. The spinner widens its decimals
 * to fit its limits and step before Qt rounds them, and frames a press on its arrows with
 * ButtonDown and ButtonUp.
 */
#include "platform/Orv_QtControls.h"

#include <QMouseEvent>
#include <QStyleOptionSpinBox>
#include <cmath>
#include <utility>

ORV_QtCustButton::ORV_QtCustButton(QWidget* parent) : QToolButton(parent) {
  setAutoRaise(false);
  connect(this, &QToolButton::toggled, this, [this] { ShowImage(); });
}

void ORV_QtCustButton::SetCheckType(bool checkType) {
  // Qt ignores setChecked on a button that is not checkable, so the check has to be cleared first.
  if (!checkType) setChecked(false);
  setCheckable(checkType);
}

void ORV_QtCustButton::SetImages(const QPixmap& up, const QPixmap& down) {
  m_Up = up;
  m_Down = down;
  setToolButtonStyle(up.isNull() ? Qt::ToolButtonTextOnly : Qt::ToolButtonIconOnly);
  if (!up.isNull()) setIconSize(up.size());
  ShowImage();
}

void ORV_QtCustButton::SetPressed(bool pressed) {
  // A push-type button shows pressed through its down state, a check-type
  // one through its checked state (which a click toggles).
  if (isCheckable()) {
    // With toggled blocked, the icon would stay behind; that is why ShowImage is called directly
    // below.
    const QSignalBlocker quiet(this);
    setChecked(pressed);
  } else {
    setDown(pressed);
  }
  ShowImage();
}

bool ORV_QtCustButton::IsPressed() const { return isCheckable() ? isChecked() : isDown(); }

void ORV_QtCustButton::ShowImage() {
  if (m_Up.isNull()) return;
  setIcon(QIcon(IsPressed() && !m_Down.isNull() ? m_Down : m_Up));
}

ORV_QtSpinner::ORV_QtSpinner(bool integer, QWidget* parent) : QDoubleSpinBox(parent), m_Integer(integer) {
  setDecimals(integer ? 0 : 3);
  setAccelerated(true);
  // Without tracking, typed text reports one value change when editing ends, not one for each key.
  setKeyboardTracking(false);
}

void ORV_QtSpinner::SetLimits(double low, double high) {
  if (low > high) std::swap(low, high);
  ShowDecimalsOf(low);
  ShowDecimalsOf(high);
  setRange(low, high);
}

void ORV_QtSpinner::SetStep(double step) {
  ShowDecimalsOf(step);
  setSingleStep(step);
}

void ORV_QtSpinner::ShowDecimalsOf(double value) {
  if (m_Integer || !std::isfinite(value)) return;
  constexpr int kMost = 6;
  int needed = decimals();
  // For 0.0005 at 3 decimals scaled is 0.5, not a whole number; one step more makes it 5, so 4
  // decimals are needed. The tolerance grows with the value to absorb floating-point error.
  double scaled = std::fabs(value) * std::pow(10.0, needed);
  while (needed < kMost && std::fabs(scaled - std::round(scaled)) > 1e-6 * std::max(1.0, scaled)) {
    ++needed;
    scaled *= 10.0;
  }
  // Qt rounds the range to the decimals shown, so they come first.
  if (needed > decimals()) setDecimals(needed);
}

int ORV_QtSpinner::IntValue() const { return static_cast<int>(std::lround(value())); }

void ORV_QtSpinner::mousePressEvent(QMouseEvent* event) {
  // Only a press on the arrows is a button-down; a press in the text is editing.
  QStyleOptionSpinBox option;
  initStyleOption(&option);
  const QStyle::SubControl part = style()->hitTestComplexControl(QStyle::CC_SpinBox, &option, event->pos(), this);
  m_ButtonDown = part == QStyle::SC_SpinBoxUp || part == QStyle::SC_SpinBoxDown;
  // Sent before the base class steps the value, so the changes made by the press fall between
  // ButtonDown and ButtonUp.
  if (m_ButtonDown) emit ButtonDown();
  QDoubleSpinBox::mousePressEvent(event);
}

void ORV_QtSpinner::mouseReleaseEvent(QMouseEvent* event) {
  QDoubleSpinBox::mouseReleaseEvent(event);
  if (!m_ButtonDown) return;
  m_ButtonDown = false;
  emit ButtonUp();
}
