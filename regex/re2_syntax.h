// Writes parse-tree parts in RE2's syntax.
//
// Contract: the text returned for a term matches exactly what the term
// means: "." and sets never match CR or LF; '^' is RE2's multi-line '^';
// the line-end anchor is "\r?$" in multi-line mode, so a match that ends at
// a line end may carry the CR of a CR LF, which the caller trims. Every
// character is escaped, so nothing in the pattern reaches RE2 as syntax.
// Flags() is the prefix that switches on multi-line mode and, when asked,
// case folding.
//
// Thread safety: pure functions.
#pragma once

#include <string>

#include "regex/pattern_tree.h"

namespace gleaner::rx {

std::string Re2Flags(bool foldCase);
std::string TermToRe2(const Term& term);

}  // namespace gleaner::rx
