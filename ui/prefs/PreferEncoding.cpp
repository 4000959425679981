// The Preferences page "Text": the code page text files are read in when
// they are neither UTF-8 nor UTF-16/32.
#include <QComboBox>
#include <QLabel>
#include <QTabWidget>

#include "core/encoding/legacy_encodings.h"
#include "ui/prefs/Prefer.h"
#include "ui/prefs/PreferControls.h"

namespace gleaner {

// Makes the page that BuildContextLines also fills, so this must run before it.
void TfrmPreferences::BuildEncodings() {
  TabSheet4 = new QWidget;
  TabSheet4->setObjectName(QStringLiteral("TabSheet4"));
  PageControl1->addTab(TabSheet4, QStringLiteral("Text"));

  cboLegacyEncoding = Place(new QComboBox(TabSheet4), "cboLegacyEncoding", 200, 12, 150, 25);
  for (const std::string& name : LegacyEncodingChoices()) cboLegacyEncoding->addItem(QString::fromStdString(name));
  const QString hint = QStringLiteral(
      "The code page of text files that are neither UTF-8 nor UTF-16 or UTF-32 (found by their "
      "byte-order mark or their pattern of zero bytes)");
  DescribeWithHint(cboLegacyEncoding, QStringLiteral("Legacy text encoding"), hint);
  lblLegacyEncoding =
      MakeLabel(TabSheet4, "lblLegacyEncoding", QStringLiteral("&Legacy text encoding"), 8, 16, cboLegacyEncoding);
}

void TfrmPreferences::ShowEncoding() {
  // The setting passes through KnownLegacyEncoding before the lookup. findText returns -1 for a
  // name the list lacks, and max(-1, 0) then picks the first entry, so a filled list does not show
  // a blank choice that TakeEncoding would read as an empty name.
  const int index = cboLegacyEncoding->findText(QString::fromStdString(KnownLegacyEncoding(chosen_.LegacyTextEncoding)));
  cboLegacyEncoding->setCurrentIndex(std::max(index, 0));
}

// Takes the name, not the index, so the stored value does not depend on the order of the choices.
void TfrmPreferences::TakeEncoding() { chosen_.LegacyTextEncoding = cboLegacyEncoding->currentText().toStdString(); }

}  // namespace gleaner
