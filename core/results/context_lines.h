// The lines shown around a text file's matching lines: up to CONTEXT lines
// before and after each, read again from the same text the matches came
// from (the file's decoded text when it is not UTF-8), so numbers and texts
// agree with the matching lines'. Groups that overlap or touch become one:
// a line is listed once, as a match when it is one.
//
// Contract: MATCHES are numbered lines in ascending order (what
// MatchLister lists for a text file); the result holds them all, unchanged
// and in order, with the context lines (Context set) between them. A line
// end is LF; a CR before it is not part of the text. A context line longer
// than kLongestShownLine shows its start cut with ELLIPSIS, and no more of
// it than that is held. Reading stops after the last match's context.
// CONTEXT 0 (or less) or no matches: MATCHES as they are.
//
// Failure: none thrown but bad_alloc. A read error (or a file that got
// shorter) ends the context where the text ends; every match stays.
#pragma once

#include <string_view>
#include <vector>

#include "core/results/match_lines.h"

namespace gleaner {

namespace rx {
class ByteSource;
}

std::vector<MatchLine> WithContextLines(const std::vector<MatchLine>& matches, rx::ByteSource& text,
                                        int context, std::string_view ellipsis);

// Whether a list with CONTEXT lines shows a separator between PREVIOUS and
// LINE: CONTEXT is above 0, both are numbered and LINE does not follow
// PREVIOUS at once. Without context the matches stand alone, unseparated.
bool GroupBreakBetween(const MatchLine& previous, const MatchLine& line, int context);

}  // namespace gleaner
