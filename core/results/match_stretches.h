// Where on a matching line each match lies, in the characters the viewer's
// box counts (UTF-16 units of the line as shown), so the mark's band covers
// exactly the match and no more.
//
// Contract: a LineStretches compiles the pattern once (the search's
// pattern, the case flag) for the memory search of the pattern library
// (regex/ygrep.h), which is then stepped along one line at a time from
// each match's end: every match on the line, leftmost-longest, in order,
// none overlapping, none of length 0 (a pattern that can match nothing,
// "^" or "x*", gives bands only where it takes characters). Whole-word and
// case-folded searches are the library's own, so a band is where the match
// list and Replace see the match. For a line that an '&' alternative
// matched, the stretches are the matches of that alternative's first
// operand, the one the library reports as the match (the one Replace
// replaces); the other operands only decide that the line matches.
//
// LINE is the line's bytes without its line break (the text the viewer
// shows is UTF-8: a file in UTF-16 or a legacy code page is decoded
// before it is searched, so the matches and the characters are of the
// same text). Bytes become characters as QString::fromUtf8 makes them of
// the whole text: a character beyond the BMP is two units, and a byte no
// UTF-8 holds is as many replacement characters as the decoder gives it. A
// byte-order mark is dropped from the start of the text, so OPENSTEXT says
// whether LINE is the text's first line. Tabs and CRs are one character
// each, as the box holds them. At most ROOM stretches are given; the rest
// of the line then goes without bands.
//
// Failure: an invalid pattern (or an empty one) gives no stretches;
// nothing is thrown. A LineStretches is used by one thread at a time.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "regex/ygrep.h"

namespace gleaner {

struct CharStretch {
  int32_t start;  // from the line's first character
  int32_t length;
  bool operator==(const CharStretch&) const = default;
};

class LineStretches {
 public:
  LineStretches(const std::string& pattern, bool caseSensitive);

  std::vector<CharStretch> Of(std::string_view line, bool opensText, size_t room = SIZE_MAX);

 private:
  RGrepBlock block_;
  bool compiled_ = false;
};

}  // namespace gleaner
