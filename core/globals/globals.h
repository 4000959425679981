// The values the main window keeps for the whole program: the binary-marker
// characters, the private temporary folder, the sort direction, the two
// string lists of the search run and the date/time display format, with the
// formatter that prints a file time in that format.
//
// Window-free: the window passes the locale's formats in. Failure: only the
// private temporary folder can fail to be made or removed, reported as
// false; the rest always succeeds. Not thread-safe: a MainGlobals lives on
// the user-interface thread (the free functions keep no state of their own).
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

// Initialisation at creation: SortDirection 1, BinaryChars, empty lists and
// DateTimeFormat, and TempPath. Off Windows TempPath is a folder private to
// the user (mode 0700, unpredictable name, made inside the system's temporary
// folder) so that no other user can plant or swap extraction folders in it;
// on Windows it is the user's temporary folder. Before it is made, the
// private folders of earlier runs whose process has gone are removed
// (RemoveAbandonedTempPaths). Returns false (TempPath left empty) when that
// folder cannot be made; the rest is always set. Without PRIVATEFOLDER (a
// run that unpacks nothing) neither is done: TempPath stays empty, and true
// is returned.
bool InitMainGlobals(MainGlobals& globals, bool privateFolder = true);

// Removes the private temporary folder made by InitMainGlobals, with all it
// still holds, and empties TempPath; run when the main window closes, after
// the extraction folders. Does nothing on Windows (the folder is the
// system's). Returns false when something could not be removed.
bool RemovePrivateTempPath(MainGlobals& globals);

// The date/time rule: rebuilds globals.DateTimeFormat from scratch, so any
// number of activations with the same locale give the same value. The first
// letter of the short date format picks the date order:
//   M  "mm/dd/yy  h:mm"     D  "dd/mm/yy  h:mm"     Y  "yy/mm/dd  h:mm"
// Any other start takes the order in which d, M and y first appear in it
// (quoted text skipped), or "dd/mm/yy  h:mm" when they do not all appear.
// "am/pm" is appended when the time format begins with a lower-case 'h'.
void ApplyDateTimeRule(MainGlobals& globals, const DateTimeLocale& locale);

// Prints the local time of T with a Delphi-style FORMAT, letters in any
// case: d dd day, m mm month (minutes right after an h or hh, separators
// between them allowed), yy yyyy year, h hh hour, n nn minutes, s ss
// seconds, am/pm (12-hour clock; "am" or "pm" in the case written), '/' and
// ':' as the locale's separators, text in '...' or "..." as it stands. Any
// other character is printed unchanged. A time the C library cannot convert
// gives an empty string.
std::string FormatDateTime(std::string_view format, std::time_t t, const DateTimeLocale& locale);

}  // namespace gleaner
