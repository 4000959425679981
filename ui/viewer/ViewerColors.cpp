#include "ui/viewer/ViewerColors.h"

#include <algorithm>
#include <cmath>

namespace gleaner {
namespace {

constexpr int kDefaultTextValue = 0;
constexpr int kDefaultHighValue = 255;

double Channel(int value) {
  const double c = value / 255.0;
  return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double Luminance(const QColor& color) {
  const QColor rgb = color.toRgb();
  return 0.2126 * Channel(rgb.red()) + 0.7152 * Channel(rgb.green()) + 0.0722 * Channel(rgb.blue());
}

bool IsDark(const QColor& color) { return Luminance(color) < 0.18; }

// Red made lighter step by step until it reads on BASE.
QColor ReadableRed(const QColor& base) {
  QColor red(255, 0, 0);
  if (!IsDark(base)) return red;
  for (int lift = 0; lift <= 255 && ContrastRatio(red, base) < kReadableContrast; lift += 5) {
    red = QColor(255, lift, lift);
  }
  return red;
}

}  // namespace

double ContrastRatio(const QColor& a, const QColor& b) {
  const double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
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
  if (defaultText && defaultHigh) return colors;
  const auto worst = [&colors](const QColor& base) {
    return std::min(ContrastRatio(colors.text, base), ContrastRatio(colors.high, base));
  };
  if (worst(colors.base) >= kReadableContrast) return colors;
  const QColor white(255, 255, 255), black(0, 0, 0);
  colors.base = worst(white) >= worst(black) ? white : black;
  // A default red chosen for the old base may not read on the new one.
  if (defaultHigh) colors.high = ReadableRed(colors.base);
  if (defaultText) colors.text = IsDark(colors.base) ? white : black;
  return colors;
}

}  // namespace gleaner
