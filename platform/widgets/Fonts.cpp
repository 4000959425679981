/*
 * Builds fonts as ordered family lists: the requested name comes first, then substitutes picked by
 * whether that name is on the fixed-pitch list. Qt takes the first family it can find, and the
 * style hint guides its choice when none is installed.
 */
#include "platform/widgets/Fonts.h"

#include <QStringList>

namespace gleaner {
namespace {

bool IsFixedPitchName(const QString& family) {
  static const QStringList fixed{"Fixedsys", "Terminal", "Courier", "Courier New",
                                 "Lucida Console", "Consolas"};
  return fixed.contains(family, Qt::CaseInsensitive);
}

// Condensed faces come closest to the narrow bitmap faces of the design.
const QStringList& SansFallbacks() {
  static const QStringList faces{"Microsoft Sans Serif", "Liberation Sans Narrow",
                                 "DejaVu Sans Condensed", "Liberation Sans", "Arial",
                                 "DejaVu Sans"};
  return faces;
}

const QStringList& FixedFallbacks() {
  static const QStringList faces{"Liberation Mono", "DejaVu Sans Mono", "Courier New",
                                 "Monospace"};
  return faces;
}

}  // namespace

QFont DesignFont(int pixelSize) { return NamedFont(QStringLiteral("MS Sans Serif"), pixelSize); }

QFont NamedFont(const QString& family, int pixelSize) {
  // One lookup decides substitutes, style hint and pitch together, so they cannot disagree;
  // "courier new" matches regardless of case.
  const bool fixed = IsFixedPitchName(family);
  QFont font;
  font.setFamilies(QStringList{family} + (fixed ? FixedFallbacks() : SansFallbacks()));
  font.setStyleHint(fixed ? QFont::TypeWriter : QFont::SansSerif);
  font.setFixedPitch(fixed);
  // Qt rejects pixel sizes of zero or less, hence the default.
  font.setPixelSize(pixelSize > 0 ? pixelSize : 13);
  return font;
}

}  // namespace gleaner
