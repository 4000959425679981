/*
 * Turns a QLocale into the program's DateTimeLocale: both format strings are copied over, and each
 * separator is then picked out of its format by one left-to-right scan.
 */
#include "ui/LocaleFormats.h"

namespace gleaner {
namespace {

// The first character after a run of format letters, or FALLBACK.
std::string FirstSeparator(const QString& format, const QString& letters, const char* fallback) {
  bool seenLetter = false;
  for (const QChar c : format) {
    // Anything before the first format letter is passed over, and so are quote marks: "yyyy-MM-dd"
    // gives "-".
    if (letters.contains(c)) {
      seenLetter = true;
    } else if (seenLetter && c != QLatin1Char('\'')) {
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
  // Hour letters suffice, since the scan stops right after the hours: "h:mm:ss" gives ":".
  result.timeSeparator = FirstSeparator(time, QStringLiteral("hH"), ":");
  return result;
}

DateTimeLocale SystemDateTimeLocale() { return DateTimeLocaleOf(QLocale::system()); }

}  // namespace gleaner
