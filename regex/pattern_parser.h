// Parses a search pattern of the grep dialect (see ygrep.h) into a tree.
//
// Contract: ParsePattern reads PATTERN as UTF-8 when UTF8 is true and the
// pattern is valid UTF-8, byte for byte (Latin-1) otherwise. It either fills
// the tree or returns false with a reason for a person in *error, naming the
// 1-based character position concerned.
//
// Invalid patterns: an empty pattern; an empty alternative (nothing before
// or after a '|' or '&'); an unclosed '['; a range whose end is below its
// start ("[z-a]"); a CR or LF in the pattern (matches never span a line
// break). A trailing lone backslash is not an error: it escapes nothing and
// stands for itself, so a literal search for "C:\" finds "C:\".
//
// Decisions the syntax leaves open: a '^' at the start and a '$' at the end
// of each '&' operand anchor too; a '*', '+' or '-' that follows no
// character-consuming atom ('^', '\<', '\>', or nothing) is a plain
// character; runs of them combine ("a+-" reads as "a*").
//
// Thread safety: a pure function.
#pragma once

#include <string>
#include <string_view>

#include "regex/pattern_tree.h"

namespace gleaner::rx {

bool ParsePattern(std::string_view pattern, bool utf8, PatternTree& tree, std::string* error);

}  // namespace gleaner::rx
