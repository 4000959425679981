// What the Preferences dialog checks of the editor the user names, and the
// search-path lookup that starting a program by a bare name does.
//
// The field's text may be enclosed in double quotes (a browsed path that
// holds a blank is quoted that way); the check looks through them. A text
// holding a "/" is a path; a bare name is looked for along PATH, as
// starting it does. A text that names no program as a whole but holds
// arguments ("gedit +%l %f") is checked by its first word. Off Windows any executable regular file is a program,
// whatever its extension; on Windows the extension must be ".EXE".
//
// Failure: only as the check's verdict. Reads the file system and PATH;
// keeps no state.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace gleaner {

enum class EditorCheck {
  Empty,          // nothing typed: the default editor goes in
  Ok,
  NotExecutable,  // "The specified file is not an executable program file"
  NotFound,       // "The specified editor was not found"
};

EditorCheck CheckEditor(std::string_view fieldText);

// The full path of the first executable regular file named NAME in the
// folders of PATH, or nothing.
std::optional<std::string> FindOnSearchPath(std::string_view name);

// TEXT without one pair of enclosing double quotes.
std::string Unquoted(std::string_view text);

}  // namespace gleaner
