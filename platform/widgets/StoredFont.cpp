/*
 * Turns stored font and colour settings into Qt objects, and back into text or integers.
 * StoredFont picks a family by asking FontInstalled first, then sets the size on whichever font it
 * got.
 */
#include "platform/widgets/StoredFont.h"

#include <QFontDatabase>
#include <QStringList>

#include "platform/widgets/FixedPitch.h"

namespace gleaner {

bool FontInstalled(const QString& family) {
  return !family.isEmpty() && QFontDatabase::families().contains(family, Qt::CaseInsensitive);
}

QFont StoredFont(const QString& family, int points, FontUse use) {
  QFont font;
  if (FontInstalled(family)) {
    font = QFont(family);
  } else {
    font = use == FontUse::Fixed ? FixedPitchFallback(QFontDatabase::systemFont(QFontDatabase::FixedFont))
                                 : QFontDatabase::systemFont(QFontDatabase::GeneralFont);
  }
  font.setPointSize(points > 0 ? points : 11);
  return font;
}

QString FontText(const QString& family, int points) {
  return family + QStringLiteral(", ") + QString::number(points) + QStringLiteral(" points");
}

QColor StoredColor(int value) {
  // Unsigned, so the shifts bring in zeros for a negative value too. 0x804020 gives red 32, green
  // 64, blue 128, and ColorValue reverses it.
  const auto bits = static_cast<unsigned>(value);
  return QColor(static_cast<int>(bits & 0xff), static_cast<int>((bits >> 8) & 0xff),
                static_cast<int>((bits >> 16) & 0xff));
}

int ColorValue(const QColor& color) {
  return color.red() | (color.green() << 8) | (color.blue() << 16);
}

}  // namespace gleaner
