// Where the folder tree of the bottom control strip goes when the window's
// client is larger than the layout it was built for: the tree takes a third
// of the extra width and a quarter of the extra height (the lists keep the
// rest of it), the drive box under it widens with it and moves down by what
// it grew, the controls right of the tree move right by what it widened,
// and the strip grows taller by what the tree did. Each direction grows on
// its own, and only past the base: at the base size, and below it (the
// compact layout), the tree is the base one exactly.
//
// Failure: none. Window-free.
#pragma once

#include <QRect>
#include <QSize>

namespace gleaner {

struct StripLayout {
  QRect tree;       // Dir1
  QRect drive;      // Drive1
  int shift = 0;    // how far the controls right of the tree move right
  int taller = 0;   // how much taller the strip is than its base
  friend bool operator==(const StripLayout&, const StripLayout&) = default;
};

// The base TREE and DRIVE, laid out for CLIENT against the BASE client.
StripLayout LayOutStrip(QRect tree, QRect drive, QSize base, QSize client);

}  // namespace gleaner
