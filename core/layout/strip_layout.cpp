/*
 * Turns the client's growth into two amounts, which size the tree and also widen and lower the
 * drive box.
 */
#include "core/layout/strip_layout.h"

#include <algorithm>

namespace gleaner {

StripLayout LayOutStrip(QRect tree, QRect drive, QSize base, QSize client) {
  StripLayout out;
  // Whole pixels only: 100 extra give 33.
  out.shift = std::max(0, client.width() - base.width()) / 3;
  out.taller = std::max(0, client.height() - base.height()) / 4;
  out.tree = QRect(tree.topLeft(), tree.size() + QSize(out.shift, out.taller));
  out.drive = QRect(drive.topLeft() + QPoint(0, out.taller), drive.size() + QSize(out.shift, 0));
  return out;
}

}  // namespace gleaner
