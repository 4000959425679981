// The two questions the searches ask RE2, with our line rules applied.
//
// Contract:
//   FindMatch   the leftmost-longest match of RE in TEXT that begins at or
//               after FROM, as byte offsets [*start, *end). TEXT is the
//               whole context, so '^' and word boundaries at FROM look at
//               the byte before it. A CR that the line-end anchor took in
//               is trimmed from the end. False when there is none.
//   HoldsMatch  whether LINE (one line with its LF, or the text's last line)
//               holds a match of RE; an empty match counts.
//   FindMatchIn, HoldsMatchIn  the same for matches that lie within
//               [FROM, TO) of TEXT, the bytes around that stretch being the
//               context that '^', '$' and word boundaries see.
//   FindMatchEnd  for a FINDER built as ".*?" ahead of a pattern and
//               compiled leftmost-first (CompiledPattern::lineFinder): the
//               end of the earliest-starting match at or after FROM, which
//               lies in that match's line. One forward pass, no search back
//               for the match's start.
// Neither fails: RE2 reports no errors once compiled.
//
// Thread safety: RE2 objects are safe to match from several threads.
#pragma once

#include <cstddef>
#include <string_view>

namespace re2 {
class RE2;
}

namespace gleaner::rx {

bool FindMatch(const re2::RE2& re, std::string_view text, size_t from, size_t* start, size_t* end);
bool HoldsMatch(const re2::RE2& re, std::string_view line);
bool FindMatchIn(const re2::RE2& re, std::string_view text, size_t from, size_t to, size_t* start, size_t* end);
bool HoldsMatchIn(const re2::RE2& re, std::string_view text, size_t from, size_t to);
bool FindMatchEnd(const re2::RE2& finder, std::string_view text, size_t from, size_t* end);

}  // namespace gleaner::rx
