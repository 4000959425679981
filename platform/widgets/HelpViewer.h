// The help viewer: opens the program's help file at its contents in a help
// window of its own, which stays open beside the program.
//
// Contract: the help file is named as the program names it (HELPFILE, e.g.
// ".../SIFTER.HLP"); the viewer reads the HTML manual stored beside it as
// HELPFILE + ".html" (or HELPFILE itself when that is already an HTML file).
// One help window per owner, reused and raised by later calls.
//
// Failure: a missing or unreadable help file is reported in a message box
// owned by OWNER (caption "Error") and no window opens; returns false.
#pragma once

#include <QString>

class QWidget;

namespace gleaner {

bool ShowHelpContents(QWidget* owner, const QString& helpFile);

// The file the viewer reads for HELPFILE.
QString HelpDocumentPath(const QString& helpFile);

}  // namespace gleaner
