// Widening the controls of a layout laid out in pixels to the width their
// captions need, for a font or a style wider than the design's: each
// control takes at least the width it wants, and every control right of
// one that grew, on rows it shares with it, moves right by as much, so the
// gaps of the design stay. A control that wants no more than it has keeps
// its place and size exactly: at the design's font nothing moves.
//
// Failure: none; a wanted width of 0 or less keeps the control's own.
// Window-free.
#pragma once

#include <QRect>
#include <vector>

namespace gleaner {

struct FitItem {
  QRect rect;      // the control's place in its parent
  int wanted = 0;  // the width its caption needs
};

// ITEMS' rects, widened and moved as above, in ITEMS' order.
std::vector<QRect> FitWidths(const std::vector<FitItem>& items);

// The width a box holding CHILDREN (rects inside it) needs: as wide as its
// own WIDTH, or as the rightmost child's right edge plus MARGIN.
int HoldingWidth(int width, const std::vector<QRect>& children, int margin);

}  // namespace gleaner
