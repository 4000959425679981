// Reading a window the way a screen reader does: every accessibility
// interface under it, the name a control is spoken by, and the role its
// kind of widget should report.
#pragma once

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QTabBar>
#include <QTableView>
#include <QTextEdit>
#include <optional>
#include <vector>

#include "platform/widgets/RichEdit.h"

namespace gleaner::testing {

// Every interface under ROOT; tables are not entered (their cells are read
// through the table interface).
inline void WalkAll(QAccessibleInterface* root, std::vector<QAccessibleInterface*>& found,
                    int depth = 0) {
  if (root == nullptr || depth > 16) return;
  found.push_back(root);
  if (root->tableInterface() != nullptr) return;
  for (int child = 0; child < root->childCount(); ++child) WalkAll(root->child(child), found, depth + 1);
}

inline std::vector<QAccessibleInterface*> WalkAll(QWidget* window) {
  std::vector<QAccessibleInterface*> found;
  WalkAll(QAccessible::queryAccessibleInterface(window), found);
  return found;
}

// The name a reader says. Qt on Linux reports a combo box's text as its
// name and gives the label through a relation.
inline QString SpokenName(QAccessibleInterface* interface) {
  if (interface->role() == QAccessible::ComboBox) {
    const auto labels = interface->relations(QAccessible::Label);
    if (!labels.isEmpty()) return labels.front().first->text(QAccessible::Name).simplified();
    if (auto* widget = qobject_cast<QWidget*>(interface->object())) {
      return widget->accessibleName().simplified();
    }
  }
  return interface->text(QAccessible::Name).simplified();
}

// A caption as spoken: without its mnemonic marks.
inline QString Spoken(QString caption) {
  caption.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
  caption.remove(QLatin1Char('&'));
  caption.replace(QLatin1Char('\x01'), QLatin1Char('&'));
  return caption.simplified();
}

// The role a widget of WIDGET's kind reports; nothing for kinds with no
// rule here.
inline std::optional<QAccessible::Role> RoleOfKind(const QWidget* widget) {
  if (qobject_cast<const QRadioButton*>(widget)) return QAccessible::RadioButton;
  if (qobject_cast<const QCheckBox*>(widget)) return QAccessible::CheckBox;
  if (auto* button = qobject_cast<const QAbstractButton*>(widget)) {
    // A tool button with a menu is a menu button.
    return button->inherits("QToolButton") && button->property("popupMode").toInt() != 0
               ? std::optional<QAccessible::Role>()
               : QAccessible::Button;
  }
  if (qobject_cast<const QComboBox*>(widget)) return QAccessible::ComboBox;
  if (qobject_cast<const QLineEdit*>(widget)) return QAccessible::EditableText;
  if (qobject_cast<const QAbstractSpinBox*>(widget)) return QAccessible::SpinBox;
  if (qobject_cast<const QTableView*>(widget)) return QAccessible::Table;
  if (qobject_cast<const QListView*>(widget)) return QAccessible::List;
  // Qt reports a read-only text box as static text; the viewer's box is
  // read-only too but reads as a text with a caret (a reader moves through
  // it line by line).
  if (auto* edit = qobject_cast<const QTextEdit*>(widget)) {
    return edit->isReadOnly() ? QAccessible::StaticText : QAccessible::EditableText;
  }
  if (auto* edit = qobject_cast<const QPlainTextEdit*>(widget)) {
    return edit->isReadOnly() ? QAccessible::StaticText : QAccessible::EditableText;
  }
  if (qobject_cast<const TRichEdit*>(widget)) return QAccessible::EditableText;
  if (qobject_cast<const QTabBar*>(widget)) return QAccessible::PageTabList;
  if (qobject_cast<const QProgressBar*>(widget)) return QAccessible::ProgressBar;
  if (qobject_cast<const QGroupBox*>(widget)) return QAccessible::Grouping;
  return std::nullopt;
}

// A control the user reaches or works: it takes the focus, or it is of a
// kind that is worked with the mouse (a button that takes no focus).
inline bool IsControl(QAccessibleInterface* interface, const QWidget* widget) {
  if (RoleOfKind(widget)) return true;
  switch (interface->role()) {
    case QAccessible::ScrollBar:  // part of the list or text it scrolls
      return false;
    case QAccessible::Client:  // a container, unless it takes the focus itself
      return widget->focusPolicy() != Qt::NoFocus && widget->focusProxy() == nullptr;
    case QAccessible::Button:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ComboBox:
    case QAccessible::SpinBox:
    case QAccessible::EditableText:
    case QAccessible::List:
    case QAccessible::Table:
    case QAccessible::PageTabList:
    case QAccessible::ProgressBar:
      return true;
    default:
      return widget->focusPolicy() != Qt::NoFocus;
  }
}

// The label whose buddy WIDGET is (or the field WIDGET takes the focus
// for), if any, in WIDGET's window.
inline QLabel* BuddyLabelOf(const QWidget* widget) {
  for (QLabel* label : widget->window()->findChildren<QLabel*>()) {
    const QWidget* buddy = label->buddy();
    if (buddy != nullptr && (buddy == widget || buddy->focusProxy() == widget)) return label;
  }
  return nullptr;
}

// A label's text as a name: a closing colon may be left off.
inline QString WithoutColon(QString text) {
  if (text.endsWith(QLatin1Char(':'))) text.chop(1);
  return text.trimmed();
}

}  // namespace gleaner::testing
