// What a screen reader is told of a status line: a label marked with
// MarkAsStatusPanel speaks as a status bar named NAME whose value is the
// text it shows (without the leading blank status texts begin with), read
// afresh every time it is asked for.
//
// Failure: none. User-interface thread only; the accessibility factory is
// installed once, on the first call.
#pragma once

#include <QString>

class QLabel;

namespace gleaner {

void MarkAsStatusPanel(QLabel* label, const QString& name);

}  // namespace gleaner
