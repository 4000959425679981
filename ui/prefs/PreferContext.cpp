// The Preferences page "Text": how many lines the match list, printing and
// export show around each matching line.
#include <QLabel>

#include "platform/widgets/SpinEdit.h"
#include "ui/prefs/Prefer.h"
#include "ui/prefs/PreferControls.h"

namespace gleaner {

// Puts its controls on TabSheet4, which BuildEncodings makes, so that has to run first. The field
// is made before its label because MakeLabel takes it as the buddy that Alt+O focuses.
void TfrmPreferences::BuildContextLines() {
  txtContextLines = Place(new TRxSpinEdit(TabSheet4), "txtContextLines", 200, 48, 73, 25);
  // The range is written again as text in lblContextRange below; change both together, or the
  // dialog names limits the field does not keep.
  txtContextLines->SetBounds(0, 10);
  txtContextLines->SetIncrement(1);
  const QString hint = QStringLiteral(
      "How many lines before and after each matching line the match list shows, greyed\n"
      "(0: the matching lines alone)");
  DescribeWithHint(txtContextLines, QStringLiteral("Context lines"), hint);
  lblContextLines = MakeLabel(TabSheet4, "lblContextLines", QStringLiteral("C&ontext lines"), 8, 52, txtContextLines);
  lblContextRange = MakeLabel(TabSheet4, "lblContextRange", QStringLiteral("(0 - 10)"), 285, 52);
}

void TfrmPreferences::ShowContextLines() { txtContextLines->SetValue(chosen_.ContextLines); }

void TfrmPreferences::TakeContextLines() { chosen_.ContextLines = txtContextLines->Value(); }

}  // namespace gleaner
