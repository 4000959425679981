#include "core/layout/fit_widths.h"

#include <algorithm>
#include <numeric>

namespace gleaner {
namespace {

bool SharesRows(const QRect& a, const QRect& b) { return a.top() <= b.bottom() && b.top() <= a.bottom(); }

}  // namespace

std::vector<QRect> FitWidths(const std::vector<FitItem>& items) {
  std::vector<size_t> byLeft(items.size());
  std::iota(byLeft.begin(), byLeft.end(), size_t{0});
  std::stable_sort(byLeft.begin(), byLeft.end(),
                   [&](size_t a, size_t b) { return items[a].rect.left() < items[b].rect.left(); });
  std::vector<QRect> out(items.size());
  std::vector<int> rightMoved(items.size(), 0);  // how far each right edge went
  for (size_t at = 0; at < byLeft.size(); ++at) {
    const size_t index = byLeft[at];
    const QRect& rect = items[index].rect;
    // What starts and ends left of this control pushes it, a shared pixel
    // of two frames too; what reaches past it holds it and does not.
    int shift = 0;
    for (size_t before = 0; before < at; ++before) {
      const QRect& left = items[byLeft[before]].rect;
      const size_t other = byLeft[before];
      if (left.left() < rect.left() && left.right() < rect.right() && SharesRows(left, rect)) {
        shift = std::max(shift, rightMoved[other]);
      }
    }
    out[index] = rect.translated(shift, 0);
    out[index].setWidth(std::max(rect.width(), items[index].wanted));
    rightMoved[index] = out[index].right() - rect.right();
  }
  return out;
}

int HoldingWidth(int width, const std::vector<QRect>& children, int margin) {
  for (const QRect& child : children) width = std::max(width, child.right() + 1 + margin);
  return width;
}

}  // namespace gleaner
