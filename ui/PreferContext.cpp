// The Preferences page "Text": how many lines the match list, printing and
// export show around each matching line.
#include <QLabel>

#include "platform/widgets/SpinEdit.h"
#include "ui/Prefer.h"

namespace gleaner {

// The controls are created as children of TabSheet4, so that page must exist first, and
// ShowContextLines and TakeContextLines use txtContextLines unchecked, so this must run before
// either.
void TfrmPreferences::BuildContextLines() {
  txtContextLines = new TRxSpinEdit(TabSheet4);
  txtContextLines->setObjectName(QStringLiteral("txtContextLines"));
  txtContextLines->setGeometry(200, 48, 73, 25);
  // The same limits are spelled out as text in lblContextRange below; change both together.
  txtContextLines->SetBounds(0, 10);
  txtContextLines->SetIncrement(1);
  const QString hint = QStringLiteral(
      "How many lines before and after each matching line the match list shows, greyed\n"
      "(0: the matching lines alone)");
  txtContextLines->setAccessibleName(QStringLiteral("Context lines"));
  txtContextLines->setAccessibleDescription(hint);
  txtContextLines->setToolTip(hint);

  lblContextLines = new QLabel(QStringLiteral("C&ontext lines"), TabSheet4);
  lblContextLines->setObjectName(QStringLiteral("lblContextLines"));
  lblContextLines->move(8, 52);
  lblContextLines->adjustSize();
  // The buddy gives the caption's mnemonic its target: Alt+O moves the focus to the spin box.
  lblContextLines->setBuddy(txtContextLines);
  lblContextLines->setAccessibleName(QStringLiteral("Context lines"));
  lblContextRange = new QLabel(QStringLiteral("(0 - 10)"), TabSheet4);
  lblContextRange->setObjectName(QStringLiteral("lblContextRange"));
  lblContextRange->move(285, 52);
  lblContextRange->adjustSize();
  lblContextRange->setAccessibleName(QStringLiteral("(0 - 10)"));
}

void TfrmPreferences::ShowContextLines() { txtContextLines->SetValue(chosen_.ContextLines); }

// The counterpart of ShowContextLines: an edit stays in the box until this copies it into chosen_.
void TfrmPreferences::TakeContextLines() { chosen_.ContextLines = txtContextLines->Value(); }

}  // namespace gleaner
