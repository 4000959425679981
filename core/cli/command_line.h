// What the program was started with: a folder and search fields to put in
// the window, a search to run at once, or a search to run without a window
// whose result is written to a file or to standard output.
//
//   gleaner [DIR] [--masks M] [--search TEXT] [--case] [--word] [--literal]
//           [--subdirs] [--zip] [--run] [--export FILE|-] [--format F]
//           [--documents] [--nested N] [--context N] [--encoding NAME]
//           [--threads N] [--no-config] [--no-index] [--git-ignore]
//           [--dot-ignore] [--no-hidden] [--exclude-folders P]
//           [--min-size KB] [--max-size KB] [--newer DATE] [--older DATE]
//           [Qt's own options]
//   gleaner --index DIR [--encoding NAME] [--threads N] [--no-config]
//   gleaner [DIR] --search TEXT --replace NEW [--preserve-case] [--apply] [...]
//   gleaner --undo
//   gleaner --help | --version
//
// Contract: with no arguments the action is Window and nothing is set, so
// the window starts as it always did. A box option ticks its box; a box not
// named stays as the window starts it. --export needs --run and --search;
// its format is --format's when given, else the one FILE's suffix names
// (.csv, .tsv, .jsonl, .html); "-" is standard output and needs --format.
// The action is then Headless. --replace needs --search and no --export:
// the action is Replace, a search without a window whose files get the
// replacement, previewed as a diff unless --apply writes it; --apply and
// --preserve-case need --replace. --undo, alone, is the action Undo. The
// settings options (--documents, --nested, --context, --encoding,
// --threads, and what a search leaves out: --git-ignore, --dot-ignore, --no-hidden, --exclude-folders,
// --min-size, --max-size, --newer, --older) replace the stored value of
// the same meaning for this run only, and are held to that value's range
// (a date must be a real YYYY-MM-DD);
// --no-config runs on the defaults, the settings file not read. An option
// takes its value as the next argument or after '=' ("--nested=2"); "--"
// ends the options. --index builds or brings up to date the index of DIR
// and searches nothing (action Index); --no-index makes the export's
// search a plain one even where an index is. Qt's own options (-style NAME, -platform NAME,
// -reverse...) are kept apart, in order, for the window system, and never
// read as anything of ours. Arguments are bytes and stay bytes (a folder or
// a text need not be UTF-8).
//
// Failure: as a value. Action Refused with a message that names the
// argument as it was given and what was wrong with it (an unknown option,
// a missing value, a number out of range, two folders, --export without
// --run...); the caller prints it and the usage line and exits with 2.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/export/export_format.h"

namespace gleaner {

struct CommandLine {
  enum class Action { Window, Headless, Help, Version, Refused, Index, Replace, Undo };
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
  std::optional<std::string> exportFile;  // "-": standard output
  ExportFormat exportFormat = ExportFormat::Csv;
  std::optional<ExportFormat> formatNamed;  // --format

  // Replace in files.
  std::optional<std::string> replacement;
  bool preserveCase = false;
  bool apply = false;
  bool undo = false;

  // Settings for this run, each over its stored value.
  bool searchDocuments = false;
  std::optional<int> nestedArchives;
  std::optional<int> contextLines;
  std::optional<std::string> legacyEncoding;  // as the offered name spells it
  std::optional<int> threads;
  bool noConfig = false;
  std::optional<std::string> indexFolder;  // --index: the folder to index
  bool noIndex = false;                    // --no-index: a plain search
  // What this run leaves out, each over its stored value.
  bool skipGitIgnored = false;
  bool skipDotIgnore = false;
  bool skipHidden = false;
  std::optional<std::string> excludeFolders;
  std::optional<int> minSizeKB;
  std::optional<int> maxSizeKB;
  std::optional<std::string> modifiedAfter;   // --newer
  std::optional<std::string> modifiedBefore;  // --older

  // Qt's own options with their values, as given, for the window system.
  std::vector<std::string> qtArguments;

  bool ExportsToStandardOutput() const { return exportFile && *exportFile == "-"; }
};

// ARGUMENTS without the program's own name.
CommandLine ParseCommandLine(const std::vector<std::string>& arguments);

std::string CommandLineUsage();  // the --help text
std::string CommandLineVersion();

}  // namespace gleaner
