// Where the main window's controls go when its client area is larger than
// the layout it was built for (the design one, or the compact one on a small
// screen): the two lists share the extra height as the split bar between
// them says and take the extra width; the label of the match list and the
// split bar follow the file list; the bottom panel and the status line keep
// their heights and stay at the bottom. At the base size every rect is the
// base one exactly, whatever the split says, so long as the split is the
// base one. A client smaller than the base takes its height from the two
// lists, each keeping kMinListHeight, and its width from every band (what
// the bottom panel then lacks is cut off at the window's edge); below
// LeastClient it is laid out as LeastClient.
//
// The split is the pair of heights the two lists were last given (by the
// base layout, a drag, or the settings): a larger window keeps their
// proportion. Each list keeps at least kMinListHeight while the window has
// room for it.
//
// Failure: none; a split of zeros or negatives reads as the base split.
// Window-free.
#pragma once

#include <QRect>
#include <QSize>

namespace gleaner {

inline constexpr int kMinListHeight = 48;

struct ListsLayout {
  QSize client;
  QRect files;   // lstFiles1
  QRect label;   // lblMatches (its width follows its text; only the top counts)
  QRect split;   // the bar between the lists
  QRect lines;   // lstLines1
  QRect bottom;  // pnlBottom
  QRect status;  // pnlStatus
};

struct ListsSplit {
  int files = 0;
  int lines = 0;
  friend bool operator==(const ListsSplit&, const ListsSplit&) = default;
};

// The split bar's place in a layout built without one: the gap under the
// file list, above the label.
QRect SplitBarIn(const ListsLayout& base);

// The least client BASE is laid out for: the lists at kMinListHeight each
// (or as high as they are, when that is less), one pixel wide.
QSize LeastClient(const ListsLayout& base);

// BASE laid out for CLIENT (taken as LeastClient when smaller) with SPLIT.
ListsLayout LayOutLists(const ListsLayout& base, QSize client, ListsSplit split);

// The split after the boundary between the lists moved by DELTA pixels from
// where it stood in LAYOUT, kept within the lists' minimum heights.
ListsSplit MovedSplit(const ListsLayout& layout, int delta);

}  // namespace gleaner
