// The user's preferences as the program holds them in memory: the two match
// limits, the hint switch, the editor, the three fonts, the two viewer
// colours, the searching threads, the legacy text encoding and the context
// lines, each named like its stored value (the archive options are
// archive_options.h's; what the window keeps between runs, window_state.h's). Every reader takes the current value at the moment
// it runs; loading them from the store and the Preferences dialog write here.
//
// Window-free plain values. Colours are stored colour values: red in the
// lowest byte, then green, then blue, the top byte 0. Font names are kept as
// stored, whether or not such a face is installed.
#pragma once

#include <string>

#include "core/encoding/legacy_encodings.h"
#include "core/settings/editor_setting.h"

namespace gleaner {

// The editor used when none is stored: "notepad.exe" on Windows; elsewhere
// the first common desktop text editor on the search path, else "xdg-open".
std::string DefaultEditor();

struct Settings {
  int MaxMatchLen = 300;  // longest matched text that still counts as a match
  int MaxMatches = 500;   // most matches listed for one file
  bool ShowHint = true;   // the application's tool-tip switch
  EditorSetting Editor;  // looked up along the search path only when read
  std::string MatchFontName = "Fixedsys";
  int MatchFontSize = 11;
  std::string ViewerFontName = "Fixedsys";
  int ViewerFontSize = 11;
  std::string PrintFontName = "Arial";
  int PrintFontSize = 10;
  int ViewerTextColor = 0;    // black
  int ViewerHighColor = 255;  // red
  // Searching threads, a stored value with no dialog control: 0 (or none
  // stored) uses every core, 1 searches on the window's thread alone.
  int Threads = 0;
  // The code page of text files that are neither UTF-8 nor UTF-16/32.
  std::string LegacyTextEncoding = std::string(kDefaultLegacyEncoding);
  // Lines shown before and after each matching line (0: the matches alone).
  int ContextLines = 0;
  // Replace: how many runs can be undone, the most their backups may take
  // (MiB), and whether a replaced file keeps its old modification time.
  int ReplaceUndoRuns = 10;
  int ReplaceUndoMaxMB = 1024;
  bool ReplaceKeepMtime = false;
  friend bool operator==(const Settings&, const Settings&) = default;
};

}  // namespace gleaner
