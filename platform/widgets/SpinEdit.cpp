/*
 * Keeps an integer in the line edit's text itself: Value parses that text on each call, and
 * SetValue writes a clamped number back. Stepping and loss of focus go through both, so they also
 * tidy what was typed.
 */
#include "platform/widgets/SpinEdit.h"

#include <QLineEdit>
#include <algorithm>
#include <cmath>

namespace gleaner {

TRxSpinEdit::TRxSpinEdit(QWidget* parent) : QAbstractSpinBox(parent) {
  setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
  setKeyboardTracking(true);
  SetValue(0);
}

void TRxSpinEdit::SetBounds(int minValue, int maxValue) {
  min_ = minValue;
  // Keeps min_ <= max_, which std::clamp requires: bounds 10 and 3 become 10 and 10. The text
  // shown is left as it is.
  max_ = std::max(minValue, maxValue);
}

int TRxSpinEdit::Clamped(long long value) const {
  return static_cast<int>(std::clamp<long long>(value, min_, max_));
}

QString TRxSpinEdit::Text() const { return lineEdit()->text(); }

int TRxSpinEdit::Value() const {
  const QString text = lineEdit()->text().trimmed();
  bool isNumber = false;
  const long long whole = text.toLongLong(&isNumber);
  if (isNumber) return Clamped(whole);
  const double number = text.toDouble(&isNumber);
  if (isNumber && std::isfinite(number)) {
    // Reached for text such as "2.9", which gives 2. The clamp comes before the cast because
    // converting an out-of-range double to an integer is undefined; 1e30 ends at max_.
    return Clamped(static_cast<long long>(std::clamp(std::trunc(number), -9.0e18, 9.0e18)));
  }
  return min_;
}

void TRxSpinEdit::SetValue(int value) {
  lineEdit()->setText(QString::number(Clamped(value)));
  update();
}

QValidator::State TRxSpinEdit::validate(QString&, int&) const { return QValidator::Acceptable; }

void TRxSpinEdit::stepBy(int steps) {
  // Computed in 64 bits so that steps times increment cannot overflow before clamping.
  SetValue(Clamped(static_cast<long long>(Value()) + static_cast<long long>(steps) * increment_));
  lineEdit()->selectAll();
}

QAbstractSpinBox::StepEnabled TRxSpinEdit::stepEnabled() const {
  const int value = Value();
  StepEnabled enabled = StepNone;
  if (value < max_) enabled |= StepUpEnabled;
  if (value > min_) enabled |= StepDownEnabled;
  return enabled;
}

void TRxSpinEdit::focusOutEvent(QFocusEvent* event) {
  SetValue(Value());
  QAbstractSpinBox::focusOutEvent(event);
}

}  // namespace gleaner
