// What the program does when the system asks it to end (a signal to
// terminate, interrupt or hang up): it closes as the user's close does, so
// a run in progress stops and the extraction folders go with the window.
//
// Contract: CloseForShutdown answers every dialog and message box still open
// as its title bar's close would (innermost first; a Yes/No box answers No),
// then closes every visible top-level window. The main window, when a run is
// under way, stops the run and closes once it has unwound. With no window
// shown yet, the event loop is told to quit as soon as it runs. What the
// close leaves behind is swept up at short intervals until nothing is left:
// a dialog closed before its own loop began, a box or window raised while
// the windows unwound; so one signal ends every state, nested modal loops
// included. Safe to call again while a close is under way. User-interface
// thread only.
//
// ShutdownAsked tells whether CloseForShutdown was called: a close asked
// before the message loop began (a box up while the window was being
// shown) would otherwise be lost, the loop then waiting with no window, so
// the start looks here before entering it.
//
// Failure: none; a window that refuses to close stays (the loop then ends
// with the last window that does).
#pragma once

namespace gleaner {

void CloseForShutdown();
bool ShutdownAsked();

}  // namespace gleaner
