// The glob language of ignore files, as Git reads it: '*' any run of
// characters, '?' one character, '[...]' one character of a set (ranges,
// '!' or '^' to negate, POSIX classes such as [:digit:], '\' to quote),
// '\c' the character c itself. With a path (pathname true) none of them
// ever matches '/', and "**" between slashes or at an end matches across
// folders: "**/x" x in any folder, "x/**" everything inside x, "a/**/b"
// b in a or any folder below it. Any other run of stars is one star.
// Without a path (a name alone) every star matches anything.
//
// fnmatch(3) has no "**", which is why this matcher exists.
//
// Contract: true when PATTERN matches the whole of TEXT, byte for byte
// (case counts). A malformed pattern (an unclosed '[', a trailing '\')
// matches nothing. Failure: none. Pure and thread-safe.
#pragma once

#include <string_view>

namespace gleaner {

bool GlobMatches(std::string_view pattern, std::string_view text, bool pathname);

}  // namespace gleaner
