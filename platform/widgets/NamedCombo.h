// An editable combo box named by its label for screen readers. The
// accessibility bridge of this desktop speaks an editable combo box by its
// current text, whatever name it was given, so a search box holding
// "needle" would read as "needle". A box marked with NameComboByLabel reads
// as NAME; its value is still its text, its text field stays its child, and
// it still opens its list when a reader asks.
//
// Failure: none. User-interface thread only; the accessibility factory is
// installed once, on the first call.
#pragma once

#include <QString>

class QComboBox;

namespace gleaner {

void NameComboByLabel(QComboBox* box, const QString& name);

}  // namespace gleaner
