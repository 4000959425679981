// The editor's command for one file at one place: the words of the Editor
// setting with their placeholders filled in.
//
//   %f  the file       %l  the line (from 1)
//   %c  the column (from 1, in characters) of the first match on that line
//   %%  a percent sign
//
// Each placeholder is filled inside its own word, so "+%l" gives "+12" and
// "%f:%l:%c" gives "/a b/x.c:12:3", one argument whatever the path holds (no
// shell ever reads it). A setting without %f has the file appended as one
// more argument, as a setting without placeholders always had. A '%'
// followed by any other character stays as it is.
//
// The presets are the common editors' own forms for opening a file at a
// line and a column, each as its manual gives it; EditorPresetsFound keeps
// those whose program is on the search path.
//
// Failure: none; pure functions (EditorPresetsFound reads PATH).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace gleaner {

// The setting split the way a command line is: blanks and tabs separate
// words, a double-quoted stretch is part of one word (the quotes are
// dropped; "" is an empty word), nothing else is special.
std::vector<std::string> SplitCommandLine(std::string_view commandLine);

std::vector<std::string> EditorArguments(const std::vector<std::string>& words, const std::string& path,
                                         int64_t line, int64_t column);

struct EditorPreset {
  std::string name;     // what the list shows: "Kate"
  std::string program;  // looked for on the search path
  std::string setting;  // what goes into the Editor field
};

const std::vector<EditorPreset>& EditorPresets();
std::vector<EditorPreset> EditorPresetsFound();

}  // namespace gleaner
