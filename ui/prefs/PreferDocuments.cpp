// The Preferences box that has documents (PDF, Office, OpenDocument, EPUB)
// searched as their text, on the "Archives" tab below the nesting depth: both
// say how far a search reaches into files that hide their text. Shown and
// stored with the depth (PreferArchives.cpp).
#include <QCheckBox>

#include "ui/prefs/Prefer.h"
#include "ui/prefs/PreferControls.h"

namespace gleaner {

void TfrmPreferences::BuildDocuments() {
  // Two lines: on one the caption is wider than the dialog.
  chkSearchDocuments = Place(
      new QCheckBox(QStringLiteral("Search the text of &documents\n(PDF, Office, OpenDocument, EPUB)"), TabSheet5),
      "chkSearchDocuments", 8, 48);
  const QString description = QStringLiteral(
      "Search PDF, Office, OpenDocument and EPUB files as the text they show\n"
      "(unticked, they are searched as the bytes they are stored in)");
  DescribeWithHint(chkSearchDocuments,
                   QStringLiteral("Search the text of documents (PDF, Office, OpenDocument, EPUB)"), description);
}

}  // namespace gleaner
