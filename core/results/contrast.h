// How well one colour reads on another, and the dimmest colour that still
// reads: context lines are drawn dimmer than matching lines, but never so
// dim that they fall under the readable contrast on the list's base.
//
// Contrast is the WCAG ratio of relative luminances, (L1 + 0.05) / (L2 +
// 0.05), from 1 (the same colour) to 21 (black on white); 4.5 is the least
// for ordinary text (level AA). Failure: none; channels are clamped to
// 0..255. Window-free.
#pragma once

namespace gleaner {

inline constexpr double kReadableContrast = 4.5;

struct Rgb {
  int red = 0;
  int green = 0;
  int blue = 0;
  bool operator==(const Rgb&) const = default;
};

double ContrastRatio(Rgb a, Rgb b);

// The colour on the line from TEXT to BASE nearest to BASE whose contrast
// on BASE is at least LEAST. TEXT itself when even TEXT reads worse.
Rgb DimmedText(Rgb text, Rgb base, double least = kReadableContrast);

}  // namespace gleaner
