#include "ui/viewer/ViewerColors.h"

#include <algorithm>

namespace gleaner {
namespace {

constexpr int kDefaultTextValue = 0;
constexpr int kDefaultHighValue = 255;

Rgb RgbOf(const QColor& color) {
  const QColor rgb = color.toRgb();
  return {rgb.red(), rgb.green(), rgb.blue()};
}

// Darker than the mid grey: black text would read worse on it than white.
bool IsDark(const QColor& color) { return ContrastRatio(color, Qt::black) < ContrastRatio(color, Qt::white); }

// Red made lighter step by step until it reads on BASE.
QColor ReadableRed(const QColor& base) {
  QColor red(255, 0, 0);
  if (!IsDark(base)) return red;
  for (int lift = 0; lift <= 255 && ContrastRatio(red, base) < kReadableContrast; lift += 5) {
    red = QColor(255, lift, lift);
  }
  return red;
}

// How far the mark's background goes from the base towards the text: far
// enough to be seen as a band, and stepped back where the match's colour
// would fall below kMarkContrast on it (or below what it had on the base).
constexpr double kMarkStep = 0.15;
constexpr double kMarkContrast = 3.0;

QColor Between(const QColor& from, const QColor& to, double step) {
  const auto mix = [step](int a, int b) { return static_cast<int>(a + (b - a) * step + 0.5); };
  return QColor(mix(from.red(), to.red()), mix(from.green(), to.green()), mix(from.blue(), to.blue()));
}

ViewerColors WithMark(ViewerColors colors) {
  const double least = std::min(kMarkContrast, ContrastRatio(colors.high, colors.base));
  for (double step = kMarkStep; step > 0.05; step -= 0.01) {
    colors.mark = Between(colors.base.toRgb(), colors.text.toRgb(), step);
    if (ContrastRatio(colors.high, colors.mark) >= least) break;
  }
  return colors;
}

}  // namespace

double ContrastRatio(const QColor& a, const QColor& b) { return ContrastRatio(RgbOf(a), RgbOf(b)); }

QColor DimmedTextOf(const QPalette& palette) {
  const Rgb dim = DimmedText(RgbOf(palette.color(QPalette::Active, QPalette::Text)),
                             RgbOf(palette.color(QPalette::Active, QPalette::Base)));
  return QColor(dim.red, dim.green, dim.blue);
}

QColor ColorOfValue(int value) {
  return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

ViewerColors ColorsForViewer(const Settings& settings, const QPalette& palette) {
  ViewerColors colors;
  colors.base = palette.color(QPalette::Active, QPalette::Base);
  const bool defaultText = settings.ViewerTextColor == kDefaultTextValue;
  const bool defaultHigh = settings.ViewerHighColor == kDefaultHighValue;
  colors.text = defaultText ? palette.color(QPalette::Active, QPalette::Text)
                            : ColorOfValue(settings.ViewerTextColor);
  colors.high = defaultHigh ? ReadableRed(colors.base) : ColorOfValue(settings.ViewerHighColor);
  if (defaultText && defaultHigh) return WithMark(colors);
  const auto worst = [&colors](const QColor& base) {
    return std::min(ContrastRatio(colors.text, base), ContrastRatio(colors.high, base));
  };
  if (worst(colors.base) >= kReadableContrast) return WithMark(colors);
  const QColor white(255, 255, 255), black(0, 0, 0);
  colors.base = worst(white) >= worst(black) ? white : black;
  // A default red chosen for the old base may not read on the new one.
  if (defaultHigh) colors.high = ReadableRed(colors.base);
  if (defaultText) colors.text = IsDark(colors.base) ? white : black;
  return WithMark(colors);
}

}  // namespace gleaner
