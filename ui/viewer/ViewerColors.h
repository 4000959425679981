// The colours the viewer (and the match list's marks) are drawn in, from
// the two stored colour values and the desktop's palette.
//
// A colour still at its default (black text, red matches) follows the
// palette: the text takes the palette's text colour, and the matches a red
// that reads on the palette's base (pure red on a light base, as ever; a
// red lightened until it has a contrast of at least kReadableContrast on a
// dark one). A colour the user picked is kept as picked; when it would not
// read on the palette's base, the background becomes white or black,
// whichever reads better with both colours.
//
// A match's mark also lies on its own background, the base a step towards
// the text colour: a band of lightness that shows the mark to a reader who
// cannot tell its colour, in any palette and with any colours picked.
//
// Contrast is core/results/contrast.h's. Failure: none. Window-free apart
// from the QColor and QPalette values it takes.
#pragma once

#include <QColor>
#include <QPalette>

#include "core/results/contrast.h"
#include "core/settings/settings.h"

namespace gleaner {

struct ViewerColors {
  QColor text;
  QColor high;
  QColor base;
  QColor mark;  // the background under a match
};

ViewerColors ColorsForViewer(const Settings& settings, const QPalette& palette);

double ContrastRatio(const QColor& a, const QColor& b);

// The dimmest colour from the palette's text towards its base that still
// reads on the base (core/results/contrast.h): what context lines are drawn in.
QColor DimmedTextOf(const QPalette& palette);

// A stored colour value: red in the lowest byte, then green, then blue.
QColor ColorOfValue(int value);

}  // namespace gleaner
