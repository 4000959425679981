#include "platform/widgets/FixedPitch.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QHash>
#include <QStringList>
#include <cmath>

namespace gleaner {

bool EvenAdvances(const QFont& font) {
  const QFontMetricsF metrics(font);
  const qreal width = metrics.horizontalAdvance(QLatin1Char(' '));
  if (width <= 0) return false;
  for (char c = '!'; c <= '~'; ++c) {
    if (std::abs(metrics.horizontalAdvance(QLatin1Char(c)) - width) > 0.01) return false;
  }
  return true;
}

QFont FixedPitchFallback(const QFont& preferred) {
  if (EvenAdvances(preferred)) return preferred;
  // Measuring every installed face takes a while on a machine with many;
  // the answer holds for the process, since faces are installed rarely.
  static QHash<QString, QString> found;
  auto known = found.constFind(preferred.family());
  if (known == found.constEnd()) {
    // The faces the database calls fixed-pitch first: among the others an
    // even face is more likely a symbol face borrowing its letters.
    QStringList flagged;
    QStringList others;
    for (const QString& family : QFontDatabase::families()) {
      if (QFontDatabase::isPrivateFamily(family)) continue;
      (QFontDatabase::isFixedPitch(family) ? flagged : others).push_back(family);
    }
    QString even;
    for (const QString& family : flagged + others) {
      QFont candidate(preferred);
      candidate.setFamily(family);
      if (EvenAdvances(candidate)) {
        even = family;
        break;
      }
    }
    known = found.insert(preferred.family(), even);
  }
  if (known->isEmpty()) return preferred;
  QFont chosen(preferred);
  chosen.setFamily(*known);
  return chosen;
}

}  // namespace gleaner
