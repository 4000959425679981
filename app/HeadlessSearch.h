// `gleaner --run --export FILE`: one search without a window, its result
// written to FILE as File, Export Results writes it. The run is the window's
// (the same SearchRun, pattern, settings file, thread count and limits), so
// the rows and their lines are the ones pressing Search and exporting give.
//
// The page's summary line leaves out the elapsed time, so the same search
// over the same files writes the same bytes.
//
// Contract: returns the exit status grep gives: 0 when something was found,
// 1 when nothing was (the export is still written), 2 on an error. Needs a
// QCoreApplication, never a window system. The extraction folders and the
// private temporary folder are gone when it returns.
//
// The export is written while the run goes on (core/export/export_stream.h):
// its file beside the target is made before the search begins (a target
// that cannot be written is told before anything is searched), and each
// file's lines go to it as the run takes that file.
//
// A signal to end (ShutdownSignals, which the caller installs) is taken at
// the run's next look, as the window takes it: the search stops, an
// unpacking is cut short, the export under way is dropped (its temporary
// file removed, the old file left whole; on standard output what was
// written stays, as grep's would), the folders go, and 2 is returned; the
// caller then ends by that signal.
//
// Failure: every error goes to stderr in one line beginning "gleaner: "
// (a refused search text, a folder that cannot be searched, the export's
// file and why), then 2 is returned. What the run could not search (a file
// or folder it could not read, a document it could not read, an archive it
// could not unpack, a member passed over) is told as grep tells it,
// "gleaner: PATH: reason", and written into the export (not_searched
// records, a section of the page); the run then returns 2 when it found
// nothing, as grep does. A damaged settings file is told and passed over
// as the window does.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/cli/command_line.h"
#include "core/search/result_row.h"
#include "core/search/searchrun.h"
#include "core/setup/run_setup.h"

namespace gleaner {

// A run without a window ends as grep does: 0 when it found (or replaced)
// something, 1 when it found nothing, 2 on an error.
inline constexpr int kHeadlessFound = 0;
inline constexpr int kHeadlessNothing = 1;
inline constexpr int kHeadlessTrouble = 2;

// Says TEXT on stderr as grep does, after the program's name: "gleaner: ...".
void TellHeadless(const std::string& text);

// What a run without a window does with its rows instead of exporting
// them (the command line's Replace): it returns the exit status.
struct HeadlessRows {
  const std::vector<ResultRow>& rows;
  const SearchRunInput& input;
  const RunSources& sources;
};
using HeadlessRowsTaker = std::function<int(const HeadlessRows&)>;

int RunHeadlessSearch(const CommandLine& line, const HeadlessRowsTaker& takeRows = {});

// What the window would load at start: the settings, the extraction
// password and the archive options; the defaults with --no-config. The
// line's own settings go over them. Damage in the settings is told on
// stderr.
RunSources LoadSources(const CommandLine& line);

// The folder a command line's DIR names, absolute, without a final '/'
// (the root excepted), as the folder list keeps it; the current folder
// when DIR is not given. Empty when it is not a folder.
std::string CommandLineFolder(const CommandLine& line);

}  // namespace gleaner
