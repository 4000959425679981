/*
 * Gives controls the texts that screen readers speak, and labels their place, their buddy and a
 * spoken name taken from the caption.
 */
#include "ui/prefs/PreferControls.h"

namespace gleaner {

void Describe(QWidget* control, const QString& name, const QString& description) {
  control->setAccessibleName(name);
  control->setAccessibleDescription(description);
}

void DescribeWithHint(QWidget* control, const QString& name, const QString& description) {
  Describe(control, name, description);
  control->setToolTip(description);
}

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, int left, int top, QWidget* buddy) {
  auto* label = Place(new QLabel(text, parent), name, left, top);
  if (buddy != nullptr) label->setBuddy(buddy);
  // Works on a copy, as remove() edits in place and the caption is const: "C&ontext lines" becomes
  // "Context lines".
  QString plain = text;
  Describe(label, plain.remove(QLatin1Char('&')).trimmed(), QString());
  return label;
}

}  // namespace gleaner
