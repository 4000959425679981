// The application's one switch for tool-tip hints: when it is off, no
// control shows its hint; the hints themselves stay set (and stay the
// controls' accessible descriptions).
//
// Contract: SetHintsShown may be called before or after the windows are
// made; the first call installs one event filter on the application. A
// hint already on screen goes when the switch is turned off. Failure:
// none; without an application object the switch is only remembered.
// User-interface thread only.
#pragma once

namespace gleaner {

void SetHintsShown(bool shown);
bool HintsShown();

}  // namespace gleaner
