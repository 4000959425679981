// The hourglass for as long as an object of this class lives, however the
// scope it guards ends (an exception included). Nests: each one restores
// the cursor it covered. User-interface thread only.
#pragma once

#include <QApplication>

namespace gleaner {

class WaitCursor {
 public:
  WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~WaitCursor() { QApplication::restoreOverrideCursor(); }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;
};

}  // namespace gleaner
