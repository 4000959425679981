// What an open viewer knows about its file's matches, and the rule its
// Previous and Next buttons follow.
//
// The tables have room for kViewerTableSize entries; a MaxMatches above that
// still records no more. ViewMatchPos is ascending: for a text file the
// 0-based line of each matching line, for a binary file the 0-based offset
// in the display text of each coloured match. ViewLineStart (text files
// only) is the offset of each matching line's first character in the box.
//
// Window-free plain data; one instance per program, overwritten by each
// opening. Failure: none.
#pragma once

#include <array>
#include <cstdint>

namespace gleaner {

inline constexpr int kViewerTableSize = 5000;

struct ViewerState {
  bool ViewBinary = false;
  int ViewMatchCount = 0;
  std::array<int32_t, kViewerTableSize> ViewMatchPos{};
  std::array<int32_t, kViewerTableSize> ViewLineStart{};
};

// The most matches a viewer records for the MaxMatches setting: at least 1
// (as the match list counts), at most the tables' size.
int ViewerMatchLimit(int maxMatches);

enum class MatchDirection { Previous, Next };

// Next: the first recorded entry strictly greater than REFERENCE;
// Previous: the last one strictly less. Returns the entry's index, or -1
// when there is none (the caller then does nothing).
int StepToMatch(const ViewerState& state, int32_t reference, MatchDirection direction);

}  // namespace gleaner
