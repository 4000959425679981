// A command line's fields put into the main window at start: the folder, the
// file specifications, the search text and the boxes it names, and with
// --run a press of Search once the window is up.
//
// Contract: only what the line names changes; an empty line changes
// nothing. Search is pressed from the event loop, after the window shows.
//
// Failure: none here; main refuses a folder that is not one before the
// window is made.
#pragma once

#include "core/cli/command_line.h"

namespace gleaner {

class TfrmMain;

void ApplyCommandLine(TfrmMain& frmMain, const CommandLine& line);

}  // namespace gleaner
