#include "core/results/contrast.h"

#include <algorithm>
#include <cmath>

namespace gleaner {
namespace {

double Channel(int value) {
  const double c = std::clamp(value, 0, 255) / 255.0;
  return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double Luminance(Rgb color) {
  return 0.2126 * Channel(color.red) + 0.7152 * Channel(color.green) + 0.0722 * Channel(color.blue);
}

int Between(int from, int to, int step, int steps) {
  return from + static_cast<int>(std::lround(static_cast<double>(to - from) * step / steps));
}

}  // namespace

double ContrastRatio(Rgb a, Rgb b) {
  const double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

Rgb DimmedText(Rgb text, Rgb base, double least) {
  // Steps of one channel level at most: the contrast falls steadily from
  // TEXT towards BASE, so the last step that still reads is the one.
  constexpr int kSteps = 255;
  Rgb dimmest = text;
  for (int step = 1; step <= kSteps; ++step) {
    const Rgb next{Between(text.red, base.red, step, kSteps), Between(text.green, base.green, step, kSteps),
                   Between(text.blue, base.blue, step, kSteps)};
    if (ContrastRatio(next, base) < least) break;
    dimmest = next;
  }
  return dimmest;
}

}  // namespace gleaner
