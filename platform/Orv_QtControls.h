#pragma once
// The host's custom controls as Qt widgets: the custom button (push or check
// type, an image for each state, a pressed state the program sets), the
// integer and float spinners (range, step, a notification when a button
// goes down and when it comes up again) and the custom edit.

#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPixmap>
#include <QToolButton>

class ORV_QtCustButton : public QToolButton {
  Q_OBJECT
 public:
  explicit ORV_QtCustButton(QWidget* parent = nullptr);

  // A check-type button stays pressed after a click until clicked again; a
  // push-type one springs back.
  void SetCheckType(bool checkType);
  bool IsCheckType() const { return isCheckable(); }
  // Images for the released and the pressed state; a null image shows text.
  void SetImages(const QPixmap& up, const QPixmap& down);
  void SetPressed(bool pressed);
  bool IsPressed() const;

 private:
  void ShowImage();
  QPixmap m_Up, m_Down;
};

// One spinner class for both kinds: an integer spinner shows no decimals and
// reports whole values.
class ORV_QtSpinner : public QDoubleSpinBox {
  Q_OBJECT
 public:
  ORV_QtSpinner(bool integer, QWidget* parent = nullptr);

  bool IsInteger() const { return m_Integer; }
  // Limits, clamping the value into them; low above high swaps them. A float
  // spinner shows as many decimals as its limits and step need (3 to 6).
  void SetLimits(double low, double high);
  void SetStep(double step);
  void SetValue(double value) { setValue(value); }
  double Value() const { return value(); }
  int IntValue() const;

 signals:
  void ButtonDown();
  void ButtonUp();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  // Raises a float spinner's decimals so that value shows exactly.
  void ShowDecimalsOf(double value);

  bool m_Integer;
  bool m_ButtonDown = false;
};

class ORV_QtCustEdit : public QLineEdit {
  Q_OBJECT
 public:
  explicit ORV_QtCustEdit(QWidget* parent = nullptr) : QLineEdit(parent) {}
};
