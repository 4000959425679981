#include "core/globals/locale_formats.h"

namespace gleaner {
namespace {

// The first mark after a run of format letters, or FALLBACK. Blanks don't
// count: a format like "d MMM yyyy" names the month, and the numeric dates
// of the file list would read "22 12 26" with a blank between the fields.
std::string FirstSeparator(const QString& format, const QString& letters, const char* fallback) {
  bool seenLetter = false;
  for (const QChar c : format) {
    if (letters.contains(c)) {
      seenLetter = true;
    } else if (seenLetter && c != QLatin1Char('\'') && !c.isSpace() && !c.isLetter()) {
      return QString(c).toStdString();
    }
  }
  return fallback;
}

}  // namespace

DateTimeLocale DateTimeLocaleOf(const QLocale& locale) {
  const QString date = locale.dateFormat(QLocale::ShortFormat);
  const QString time = locale.timeFormat(QLocale::LongFormat);
  DateTimeLocale result;
  result.shortDateFormat = date.toStdString();
  result.timeFormat = time.toStdString();
  result.dateSeparator = FirstSeparator(date, QStringLiteral("dMy"), "/");
  result.timeSeparator = FirstSeparator(time, QStringLiteral("hH"), ":");
  return result;
}

DateTimeLocale SystemDateTimeLocale() { return DateTimeLocaleOf(QLocale::system()); }

char UserDecimalSeparator() {
  // The summary takes one byte.
  const QString point = QLocale::system().decimalPoint();
  if (point.size() != 1 || point.at(0).unicode() >= 0x80) return '.';
  return static_cast<char>(point.at(0).unicode());
}

std::string MatchListEllipsis() {
  const QByteArray local = QString(QChar(0x2026)).toLocal8Bit();
  if (QString::fromLocal8Bit(local) == QString(QChar(0x2026))) return local.toStdString();
  return "...";
}

}  // namespace gleaner
