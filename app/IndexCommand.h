// `gleaner --index DIR`: builds the index of DIR, or builds it again, on
// every core (or --threads), with the legacy code page of the settings (or
// --encoding), and says on stderr what it did.
//
// Contract: returns 0 when the index was written, 2 otherwise. Needs a
// QCoreApplication (the settings file is read as the window reads it).
// Failure: one line on stderr beginning "gleaner: " naming the folder and
// why (not a folder, the disk full); the old index, if any, is left whole.
#pragma once

#include "core/cli/command_line.h"

namespace gleaner {

int RunIndexBuild(const CommandLine& line);

}  // namespace gleaner
