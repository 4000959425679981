// Whether a window can be opened at all, asked before Qt is: without a
// display Qt ends the program with its own message (and an abort), where a
// user is better told what to do instead.
//
// Contract: true when Qt is told which window system to use (-platform
// among QTARGUMENTS, or QT_QPA_PLATFORM set), since Qt then says itself
// what is wrong, or when DISPLAY or WAYLAND_DISPLAY names a display; false
// otherwise. It reads the environment only; it does not connect.
//
// Failure: none.
#pragma once

#include <string>
#include <vector>

namespace gleaner {

bool WindowSystemNamed(const std::vector<std::string>& qtArguments);

// What main says when it is not.
inline constexpr const char* kNoDisplayMessage = "no display: use --export FILE for a search without a window";

}  // namespace gleaner
