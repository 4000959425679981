// The settings a command line names for its run, put over the ones the
// program would use: --documents, --nested, --context, --encoding and
// --threads, and --git-ignore, --dot-ignore, --no-hidden,
// --exclude-folders, --min-size, --max-size, --newer and --older each
// replace the one value of the same meaning, so the same
// line gives the same output whatever the settings file holds.
//
// Contract: a value the line does not name is left as SOURCES has it. The
// line's values were held to their ranges when it was read. --no-config is
// the caller's: it decides whether SOURCES come from the settings file or
// are the defaults.
//
// Failure: none; plain values.
#pragma once

#include "core/cli/command_line.h"
#include "core/setup/run_setup.h"

namespace gleaner {

void ApplyRunOverrides(const CommandLine& line, RunSources& sources);

}  // namespace gleaner
