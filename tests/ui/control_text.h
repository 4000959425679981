// The text a design table expects of a control: a label's or a button's
// text, a group's title, an edit field's or a combo box's text, a spin or
// file-name field's text, a rich edit's plain text; nothing for the rest.
#pragma once

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTextEdit>

#include "platform/widgets/FilenameEdit.h"
#include "platform/widgets/SpinEdit.h"

namespace gleaner::testing {

inline QString TextOf(const QWidget* widget) {
  if (auto* label = qobject_cast<const QLabel*>(widget)) return label->text();
  if (auto* button = qobject_cast<const QAbstractButton*>(widget)) return button->text();
  if (auto* group = qobject_cast<const QGroupBox*>(widget)) return group->title();
  if (auto* spin = qobject_cast<const TRxSpinEdit*>(widget)) return spin->Text();
  if (auto* file = qobject_cast<const TFilenameEdit*>(widget)) return file->Text();
  if (auto* edit = qobject_cast<const QLineEdit*>(widget)) return edit->text();
  if (auto* combo = qobject_cast<const QComboBox*>(widget)) return combo->currentText();
  if (auto* rich = qobject_cast<const QTextEdit*>(widget)) return rich->toPlainText();
  return {};
}

}  // namespace gleaner::testing
