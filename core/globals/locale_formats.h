// The parts of the user's locale the program reads, taken from Qt's locale:
// for the date/time rule its short date format, its long time format and
// the separators those formats use; for the summary line the decimal
// separator; for a cut in a huge match line the ellipsis in the locale's
// code set.
//
// Contract: the formats are Qt's own ("M/d/yy", "h:mm:ss AP t"); a
// lower-case "h" at the start of the time format means a 12-hour clock, as
// in the system's formats. A separator is the first character of the format
// that is not a format letter, a blank counting too ("d MMM yyyy" has " "); a
// format without one keeps "/" and ":".
//
// Failure: none.
#pragma once

#include <QLocale>
#include <functional>
#include <string>

#include "core/globals/globals.h"

namespace gleaner {

using DateTimeLocaleFn = std::function<DateTimeLocale()>;

DateTimeLocale DateTimeLocaleOf(const QLocale& locale);

// The user's locale as the system reports it now.
DateTimeLocale SystemDateTimeLocale();

// The user's decimal separator as the summary line takes it: one byte, '.'
// for one beyond ASCII.
char UserDecimalSeparator();

// The marker of a cut in a huge matching line, in the code set the match
// lines are read in: "..." where that code set has no ellipsis.
std::string MatchListEllipsis();

}  // namespace gleaner
