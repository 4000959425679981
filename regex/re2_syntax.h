// Writes parse-tree parts in RE2's syntax.
//
// Contract: the text returned for a term matches exactly what the term
// means: "." and sets never match CR or LF; '^' is RE2's multi-line '^';
// the line-end anchor is "\r?$" in multi-line mode, so a match that ends at
// a line end may carry the CR of a CR LF, which the caller trims. Every
// character is escaped, so nothing in the pattern reaches RE2 as syntax.
// With FOLDCASE, an ASCII letter matches itself and its ASCII partner only;
// other letters fold through RE2 (Unicode, or Latin-1 for a byte pattern).
// The caller compiles the text in RE2's multi-line mode, "(?m)".
//
// Thread safety: pure functions.
#pragma once

#include <string>

#include "regex/pattern_tree.h"

namespace gleaner::rx {

std::string TermToRe2(const Term& term, bool foldCase);

// Whether TERM can match the empty string.
bool IsNullable(const Term& term);
// The term's non-empty matches only: the same as TermToRe2 for a term that
// cannot match empty. The memory search, which never reports an empty
// match, uses it so that it need not step over empty matches byte by byte.
std::string NonEmptyTermToRe2(const Term& term, bool foldCase);

}  // namespace gleaner::rx
