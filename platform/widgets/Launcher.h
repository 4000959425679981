// Starting other programs with a file: the program the desktop associates
// with the file's type, and the editor named in the settings.
//
// No shell is ever involved: a program gets its arguments as a list, so a
// path holding blanks, quotes, '$', ';' or a leading dash reaches it as one
// argument, unchanged, and nothing else runs. Programs are started detached
// (in a session of their own, never waited for, never left as zombies).
//
// The editor setting is split the way a command line is: blanks and tabs
// separate words, a double-quoted stretch is part of one word (the quotes
// are dropped; "" is an empty word), nothing else is special, so a stored
// "/opt/My Editor/ed" -n names a program with a blank and one option.
//
// The desktop's association is asked of xdg-mime for the file's MIME type
// and each type it derives from (a C source is also plain text); the file
// is then handed to xdg-open. When xdg-mime cannot be run at all the answer
// is "associated", and the opener decides.
//
// Failure: StartDetached reports a program that cannot be found or started
// with the system's reason; nothing is thrown. Safe from the user-interface
// thread; the association check waits for xdg-mime (a few seconds at most).
#pragma once

#include <cstdint>
#include <string>

#include "core/settings/editor_command.h"  // SplitCommandLine
#include <string_view>
#include <vector>

namespace gleaner {

struct LaunchResult {
  bool started = false;
  std::string error;  // the system's reason when not started
};

// Starts ARGV[0], looked up on the search path when it holds no '/', with
// the whole of ARGV as its arguments.
LaunchResult StartDetached(const std::vector<std::string>& argv);

// The EDITOR setting split into program and arguments, its placeholders
// filled with PATH, LINE and COLUMN (editor_command.h); without %f, PATH is
// appended as one more argument. An empty setting starts nothing.
LaunchResult StartEditor(const std::string& editor, const std::string& path, int64_t line = 1,
                         int64_t column = 1);

bool HasAssociatedApplication(const std::string& path);
LaunchResult OpenWithAssociatedApplication(const std::string& path);

}  // namespace gleaner
