#include "regex/re2_match.h"

#include <re2/re2.h>

namespace gleaner::rx {

bool FindMatch(const re2::RE2& re, std::string_view text, size_t from, size_t* start, size_t* end) {
  return FindMatchIn(re, text, from, text.size(), start, end);
}

bool FindMatchIn(const re2::RE2& re, std::string_view text, size_t from, size_t to, size_t* start, size_t* end) {
  if (from > to || to > text.size()) return false;
  re2::StringPiece whole(text.data(), text.size());
  re2::StringPiece match;
  if (!re.Match(whole, from, to, re2::RE2::UNANCHORED, &match, 1)) return false;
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
  // Without its LF the line ends where the text ends, which '$' and word
  // boundaries treat alike, and RE2 sees no empty line past it.
  if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
  return re.Match(re2::StringPiece(line.data(), line.size()), 0, line.size(), re2::RE2::UNANCHORED, nullptr, 0);
}

bool HoldsMatchIn(const re2::RE2& re, std::string_view text, size_t from, size_t to) {
  if (from > to || to > text.size()) return false;
  return re.Match(re2::StringPiece(text.data(), text.size()), from, to, re2::RE2::UNANCHORED, nullptr, 0);
}

bool FindMatchEnd(const re2::RE2& finder, std::string_view text, size_t from, size_t* end) {
  if (from > text.size()) return false;
  re2::StringPiece match;
  if (!finder.Match(re2::StringPiece(text.data(), text.size()), from, text.size(), re2::RE2::ANCHOR_START, &match,
                    1)) {
    return false;
  }
  *end = static_cast<size_t>(match.data() + match.size() - text.data());
  return true;
}

}  // namespace gleaner::rx
