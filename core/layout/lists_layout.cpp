/*
 * Builds a layout by moving and stretching the base rects. LayOutLists raises the client to
 * LeastClient, then settles the file list's height; the label, split bar and match list shift by
 * what that list grew. MovedSplit turns a drag into a split that LayOutLists can take.
 */
#include "core/layout/lists_layout.h"

#include <algorithm>

namespace gleaner {
namespace {

QRect Moved(QRect rect, int dy) { return rect.translated(0, dy); }

QRect Widened(QRect rect, int dw) {
  rect.setWidth(rect.width() + dw);
  return rect;
}

// Halving both keeps the clamp's bounds in order when two minimums do not fit: 60 gives 30 and 30.
int ClampListHeight(int height, int both) {
  const int least = std::min(kMinListHeight, both / 2);
  return std::clamp(height, least, both - least);
}

}  // namespace

QRect SplitBarIn(const ListsLayout& base) {
  // bottom() is the list's last row, hence the + 1. One row stays free above the label: a list
  // ending at 99 and a label at 106 give a bar on rows 100 to 104.
  const int top = base.files.bottom() + 1;
  const int height = std::max(1, base.label.top() - top - 1);
  return {0, top, base.client.width(), height};
}

QSize LeastClient(const ListsLayout& base) {
  const int lists = base.files.height() + base.lines.height();
  const int least = std::min(lists, 2 * kMinListHeight);
  return {base.client.width() - base.files.width() + 1, base.client.height() - lists + least};
}

ListsLayout LayOutLists(const ListsLayout& base, QSize client, ListsSplit split) {
  client = client.expandedTo(LeastClient(base));
  const int dw = client.width() - base.client.width();
  const int dh = client.height() - base.client.height();
  const int both = base.files.height() + base.lines.height() + dh;
  if (split.files <= 0 || split.lines <= 0) split = {base.files.height(), base.lines.height()};
  int files = base.files.height();
  // Skipped at the base, where the minimum could otherwise change a base list shorter than it.
  // Example: heights 100 and 200 with 60 extra rows give 120 and 240.
  if (split != ListsSplit{base.files.height(), base.lines.height()} || dh != 0) {
    const double share = static_cast<double>(split.files) / (split.files + split.lines);
    files = ClampListHeight(static_cast<int>(share * both + 0.5), both);
  }
  const int filesGrew = files - base.files.height();

  ListsLayout out = base;
  out.client = client;
  out.files = Widened(base.files, dw);
  out.files.setHeight(files);
  out.label = Moved(base.label, filesGrew);
  out.split = Moved(Widened(base.split, dw), filesGrew);
  out.lines = Moved(Widened(base.lines, dw), filesGrew);
  out.lines.setHeight(both - files);
  out.bottom = Moved(Widened(base.bottom, dw), dh);
  out.status = Moved(Widened(base.status, dw), dh);
  return out;
}

ListsSplit MovedSplit(const ListsLayout& layout, int delta) {
  const int both = layout.files.height() + layout.lines.height();
  const int files = ClampListHeight(layout.files.height() + delta, both);
  return {files, both - files};
}

}  // namespace gleaner
