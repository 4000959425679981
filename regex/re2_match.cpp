#include "regex/re2_match.h"

#include <re2/re2.h>

namespace gleaner::rx {

bool FindMatch(const re2::RE2& re, std::string_view text, size_t from, size_t* start, size_t* end) {
  if (from > text.size()) return false;
  re2::StringPiece whole(text.data(), text.size());
  re2::StringPiece match;
  if (!re.Match(whole, from, text.size(), re2::RE2::UNANCHORED, &match, 1)) return false;
  size_t s = static_cast<size_t>(match.data() - text.data());
  size_t e = s + match.size();
  // Only the line-end anchor can take in a CR: sets and '.' exclude it and
  // the parser refuses one in the pattern.
  if (e > s && text[e - 1] == '\r') --e;
  *start = s;
  *end = e;
  return true;
}

bool HoldsMatch(const re2::RE2& re, std::string_view line) {
  size_t s = 0, e = 0;
  if (!FindMatch(re, line, 0, &s, &e)) return false;
  // Past the line's LF, RE2 sees the start of an empty line that is not ours.
  return !(s == line.size() && !line.empty() && line.back() == '\n');
}

}  // namespace gleaner::rx
