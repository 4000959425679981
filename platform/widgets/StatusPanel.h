// What a screen reader is told of a status line: a label marked with
// MarkAsStatusPanel speaks as a status bar named NAME whose value and text
// (a read-only text a reader can read word by word) are the text it shows,
// without the leading blank status texts begin with, read afresh every time
// they are asked for. SetStatusText shows a new text and tells readers the
// text changed, so one that follows the status line hears it (a summary at
// the end of a run among them).
//
// Failure: none. User-interface thread only; the accessibility factory is
// installed once, on the first call.
#pragma once

#include <QString>

class QLabel;

namespace gleaner {

void MarkAsStatusPanel(QLabel* label, const QString& name);
void SetStatusText(QLabel* label, const QString& text);

}  // namespace gleaner
