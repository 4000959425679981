// The values the main window keeps for the whole program: the binary-marker
// characters, the private temporary folder, the sort direction, the two
// string lists of the search run and the date/time display format, with the
// formatter that prints a file time in that format.
//
// Window-free: the window passes the locale's formats in. Not thread-safe;
// lives on the user-interface thread.
#pragma once

#include <ctime>
#include <string>
#include <string_view>
#include <vector>

namespace gleaner {

struct MainGlobals {
  std::string BinaryChars;   // codes 0-31 except 9, 10, 12, 13, ascending
  std::string TempPath;      // private folder for extraction, ends in '/'
  int SortDirection = 1;
  std::vector<std::string> ZipFiles;
  std::vector<std::string> TempFolders;
  std::string DateTimeFormat;  // empty until the first activation
};

// The parts of the user's locale the date/time rule and formatter need.
struct DateTimeLocale {
  std::string shortDateFormat;  // e.g. "M/d/yyyy", "dd.MM.yyyy"
  std::string timeFormat;       // e.g. "h:mm:ss tt", "HH:mm:ss"
  std::string dateSeparator = "/";
  std::string timeSeparator = ":";
};

// Initialisation at creation. Returns false (TempPath left empty) when the
// private temporary folder cannot be made; the rest is always set.
bool InitMainGlobals(MainGlobals& globals);

// The date/time rule: rebuilds globals.DateTimeFormat from the locale.
void ApplyDateTimeRule(MainGlobals& globals, const DateTimeLocale& locale);

// Prints the local time of T with a Delphi-style FORMAT (dd mm yy h, mm after
// h as minutes, am/pm, '/' and ':' as the locale's separators).
std::string FormatDateTime(std::string_view format, std::time_t t, const DateTimeLocale& locale);

}  // namespace gleaner
