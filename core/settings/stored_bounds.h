// The ranges the numbers read from the settings file are held to: what the
// Preferences dialog lets the user choose, and for values it has no control
// for a range that keeps the program usable.
//
//   MaxMatchLen        1 to 2000       (the dialog's)
//   MaxMatches         1 to 5000       (the dialog's)
//   MatchFontSize, ViewerFontSize, PrintFontSize   1 to 72 points
//   ViewerTextColor, ViewerHighColor   0 to 0xFFFFFF (red, green, blue)
//   ContextLines       0 to 10         (the dialog's)
//   NestedArchives     0 to 5          (the dialog's)
//   Threads            0 (one per CPU) to the CPUs the process may run on
//   ReplaceUndoRuns    1 to 100        (runs a Replace can undo)
//   ReplaceUndoMaxMB   1 to 1048576    (MiB the undo backups may take)
//   SkipGitIgnored, SkipDotIgnore, SkipHidden   0 or 1
//   MinSizeKB, MaxSizeKB   0 (no limit) to 2^30 (1 TiB)
//
// Contract: Bounded returns VALUE when it lies in NAME's range, else the
// nearest bound, and then adds to ERRORS the one sentence that tells which
// value was out of range and what is used instead. A name without a range
// keeps its value. Names compare without regard to ASCII case, as the
// store's do.
//
// Failure: none. Window-free; Threads' bound reads the system each call.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gleaner {

struct StoredRange {
  int least;
  int most;
};

std::optional<StoredRange> RangeOf(std::string_view name);

int Bounded(std::string_view name, int value, std::vector<std::string>& errors);

}  // namespace gleaner
