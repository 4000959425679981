// The parts of a locale the date/time rule reads, taken from Qt's locale:
// its short date format, its long time format and the separators those
// formats use.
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

#include "core/globals/globals.h"

namespace gleaner {

using DateTimeLocaleFn = std::function<DateTimeLocale()>;

DateTimeLocale DateTimeLocaleOf(const QLocale& locale);

// The user's locale as the system reports it now.
DateTimeLocale SystemDateTimeLocale();

}  // namespace gleaner
