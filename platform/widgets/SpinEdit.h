// TRxSpinEdit: an integer field with up and down arrows between two bounds.
//
// Contract: the field takes any text while it is typed. Its value is the
// text read as a number, cut to a whole number; a text that is no number
// reads as the lower bound. A value outside the bounds is pulled to the
// nearer bound when it is given (SetValue), when it is read (Value), and
// when the field loses the focus, which also rewrites the text as the value
// so the user sees what will be taken. The arrows and the Up/Down keys step
// by Increment within the bounds. Failure: none. User-interface thread.
#pragma once

#include <QAbstractSpinBox>

namespace gleaner {

class TRxSpinEdit : public QAbstractSpinBox {
  Q_OBJECT
 public:
  explicit TRxSpinEdit(QWidget* parent = nullptr);

  void SetBounds(int minValue, int maxValue);
  int MinValue() const { return min_; }
  int MaxValue() const { return max_; }
  void SetIncrement(int increment) { increment_ = increment; }
  int Increment() const { return increment_; }

  int Value() const;
  void SetValue(int value);
  QString Text() const;

  QValidator::State validate(QString& input, int& pos) const override;
  void stepBy(int steps) override;

 protected:
  StepEnabled stepEnabled() const override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  int Clamped(long long value) const;
  int min_ = 0;
  int max_ = 100;
  int increment_ = 1;
};

}  // namespace gleaner
