// The Preferences box that has documents (PDF, Office, OpenDocument, EPUB)
// searched as their text, on the "Archives" tab below the nesting depth: both
// say how far a search reaches into files that hide their text. Shown and
// stored with the depth (PreferArchives.cpp).
#include <QCheckBox>

#include "ui/Prefer.h"

namespace gleaner {

void TfrmPreferences::BuildDocuments() {
  // Two lines: on one the caption is wider than the dialog.
  chkSearchDocuments =
      new QCheckBox(QStringLiteral("Search the text of &documents\n(PDF, Office, OpenDocument, EPUB)"), TabSheet5);
  chkSearchDocuments->setObjectName(QStringLiteral("chkSearchDocuments"));
  chkSearchDocuments->move(8, 48);
  chkSearchDocuments->adjustSize();
  const QString description = QStringLiteral(
      "Search PDF, Office, OpenDocument and EPUB files as the text they show\n"
      "(unticked, they are searched as the bytes they are stored in)");
  chkSearchDocuments->setAccessibleName(
      QStringLiteral("Search the text of documents (PDF, Office, OpenDocument, EPUB)"));
  chkSearchDocuments->setAccessibleDescription(description);
  chkSearchDocuments->setToolTip(description);
}

}  // namespace gleaner
