// The folder under which extraction folders are made.
//
// Contract: off Windows, MakePrivateTempPath creates a new folder of mode
// 0700 with an unpredictable name ("gleaner-XXXXXX", by mkdtemp) inside the
// system's temporary folder and returns its path ending in '/'; every call
// makes a new one. On Windows it returns the user's temporary folder as
// GetTempPathA reports it, ending in '\', whatever its length.
//
// Failure: an empty string when no such folder can be found or made.
//
// Thread safety: safe to call from any thread.
#pragma once

#include <string>

namespace gleaner {

std::string MakePrivateTempPath();

}  // namespace gleaner
