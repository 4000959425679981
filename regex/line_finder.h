// Finds the next line of a run of whole lines that holds a match.
//
// Contract: REGION is a run of whole lines (see block_reader.h); FROM is the
// start of a line in it. FindMatchingLine returns the first line at or after
// FROM that satisfies PATTERN as [*lineStart, *lineEnd), the end just past
// its LF (or the region's end for a last line without one), or false when
// no line is left. LINESTART may be null when only the end is wanted
// (counting), which spares looking back for the line's start. The region
// is searched as a whole, not line by line.
// PACE, when given, carries from call to call how close together matches
// come, which picks the quicker of two ways to ask RE2 (same results).
// Never fails.
//
// Thread safety: pure with respect to its arguments.
#pragma once

#include <cstddef>
#include <string_view>

#include "regex/compiled_pattern.h"

namespace gleaner::rx {

struct LinePace {
  bool dense = false;
};

bool FindMatchingLine(const CompiledPattern& pattern, std::string_view region, size_t from, size_t* lineStart,
                      size_t* lineEnd, LinePace* pace = nullptr);

// The line of REGION around POS, looking back no further than FROM; its
// start is not looked for when LINESTART is null.
void LineAround(std::string_view region, size_t from, size_t pos, size_t* lineStart, size_t* lineEnd);

}  // namespace gleaner::rx
