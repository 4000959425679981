// The viewer's size from one opening (and one run) to the next, kept in the
// settings store beside the main window's state. Only the size: the viewer
// places itself by its own rules.
//
// Failure: a store that cannot be read gives nothing; one that cannot be
// written keeps the size of the last opening that could. User-interface
// thread.
#pragma once

#include <QSize>
#include <optional>

namespace gleaner {

std::optional<QSize> StoredViewerSize();
void SaveViewerSize(QSize size);

}  // namespace gleaner
