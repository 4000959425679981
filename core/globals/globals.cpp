// Initialisation and release of the main window's lasting values.
#include "core/globals/globals.h"

#include "core/files/temp_path.h"
#include "core/text/textutil.h"

namespace gleaner {
namespace {

// Control characters that mark a text as binary: all of 0..31 except tab,
// line feed, form feed and carriage return, which plain text may hold.
std::string MakeBinaryChars() {
  std::string chars;
  for (int code = 0; code <= 31; ++code) {
    if (code == 9 || code == 10 || code == 12 || code == 13) continue;
    chars.push_back(static_cast<char>(code));
  }
  return chars;
}

}  // namespace

bool InitMainGlobals(MainGlobals& globals, bool privateFolder) {
  globals.SortDirection = 1;
  globals.BinaryChars = MakeBinaryChars();
  globals.TempPath.clear();
  if (privateFolder) {
    // Runs that were killed left their folders; ours is made after, so it
    // is never a candidate.
    RemoveAbandonedTempPaths();
    globals.TempPath = MakePrivateTempPath();
  }
  globals.ZipFiles.clear();
  globals.TempFolders.clear();
  globals.DateTimeFormat.clear();
  return !privateFolder || !globals.TempPath.empty();
}

bool RemovePrivateTempPath(MainGlobals& globals) {
#ifdef _WIN32
  (void)globals;
  return true;  // the user's own temporary folder is not ours to remove
#else
  if (globals.TempPath.empty()) return true;
  // The lock goes after the folder: until then no other run may take it.
  if (!DeleteOnePath(globals.TempPath)) return false;
  ReleasePrivateTempPath(globals.TempPath);
  globals.TempPath.clear();
  return true;
#endif
}

}  // namespace gleaner
