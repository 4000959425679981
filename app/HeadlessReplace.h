// `gleaner DIR --search TEXT --replace NEW [--apply]` and `gleaner --undo`:
// Replace in files without a window, through the window's own engine
// (core/replace), on the files the same search finds.
//
// Contract: without --apply the preview is printed to standard output as a
// unified diff (core/replace/unified_diff.h) and nothing is written; 0 is
// returned when there is something to replace, 1 when there is nothing.
// With --apply the ticked changes (all of them) are written as Apply writes
// them and the summary is printed, a line per file; 0 when something was
// replaced, 1 when nothing was, 2 when a file failed or the run was
// refused. --undo puts back the last run (after mending any run a crash cut
// short) and prints what it did: 0 when a file was restored, 1 when there
// was nothing to undo, 2 when one failed.
//
// Failure: every error and every file not offered goes to stderr, one line
// each beginning "gleaner: "; a refused replacement text or search is 2.
#pragma once

#include "core/cli/command_line.h"

namespace gleaner {

int RunHeadlessReplace(const CommandLine& line);
int RunHeadlessUndo(const CommandLine& line);

}  // namespace gleaner
