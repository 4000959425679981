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
// Contrast is the WCAG ratio of relative luminances, (L1 + 0.05) / (L2 +
// 0.05), from 1 (same) to 21 (black on white). Failure: none. Window-free
// apart from the QColor and QPalette values it takes.
#pragma once

#include <QColor>
#include <QPalette>

#include "core/settings/settings.h"

namespace gleaner {

inline constexpr double kReadableContrast = 4.5;

struct ViewerColors {
  QColor text;
  QColor high;
  QColor base;
};

ViewerColors ColorsForViewer(const Settings& settings, const QPalette& palette);

double ContrastRatio(const QColor& a, const QColor& b);

// A stored colour value: red in the lowest byte, then green, then blue.
QColor ColorOfValue(int value);

}  // namespace gleaner
