// What the program was started with: a folder and search fields to put in
// the window, a search to run at once, or a search to run without a window
// whose result is written to a file.
//
//   gleaner [DIR] [--masks M] [--search TEXT] [--case] [--word] [--literal]
//           [--subdirs] [--zip] [--run] [--export FILE]
//   gleaner --help | --version
//
// Contract: with no arguments the action is Window and nothing is set, so
// the window starts as it always did. A box option ticks its box; a box not
// named stays as the window starts it. --export needs --run and --search
// and a FILE whose suffix names a format (.csv, .tsv, .jsonl, .html); the
// action is then Headless. Arguments are bytes and stay bytes (a folder or a
// text need not be UTF-8).
//
// Failure: as a value. Action Refused with a message saying what was wrong
// (an unknown option, a missing value, two folders, --export without
// --run...); the caller prints it and the usage line and exits with 2.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/export/export_format.h"

namespace gleaner {

struct CommandLine {
  enum class Action { Window, Headless, Help, Version, Refused };
  Action action = Action::Window;
  std::string error;  // Refused: why

  std::optional<std::string> directory;
  std::optional<std::string> masks;
  std::optional<std::string> searchText;
  bool caseSensitive = false;
  bool wholeWords = false;
  bool literal = false;
  bool includeSubdirectories = false;
  bool searchZip = false;
  bool run = false;
  std::optional<std::string> exportFile;
  ExportFormat exportFormat = ExportFormat::Csv;
};

// ARGUMENTS without the program's own name.
CommandLine ParseCommandLine(const std::vector<std::string>& arguments);

std::string CommandLineUsage();  // the --help text
std::string CommandLineVersion();

}  // namespace gleaner
