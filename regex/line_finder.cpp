#include "regex/line_finder.h"

#include <cstring>

#include "regex/re2_match.h"

namespace gleaner::rx {

void LineAround(std::string_view region, size_t from, size_t pos, size_t* lineStart, size_t* lineEnd) {
  const char* base = region.data();
  const void* lf = pos > from ? memrchr(base + from, '\n', pos - from) : nullptr;
  *lineStart = lf ? static_cast<size_t>(static_cast<const char*>(lf) - base) + 1 : from;
  const void* next = pos < region.size() ? memchr(base + pos, '\n', region.size() - pos) : nullptr;
  *lineEnd = next ? static_cast<size_t>(static_cast<const char*>(next) - base) + 1 : region.size();
}

bool FindMatchingLine(const CompiledPattern& pattern, std::string_view region, size_t from, size_t* lineStart,
                      size_t* lineEnd) {
  const bool endsWithLf = !region.empty() && region.back() == '\n';
  size_t s = 0, e = 0;
  while (from < region.size() && FindMatch(pattern.lineCandidates(), region, from, &s, &e)) {
    if (s == region.size() && endsWithLf) return false;  // the empty line RE2 imagines past the last LF
    LineAround(region, from, s, lineStart, lineEnd);
    if (!pattern.hasConjunction() || pattern.LineHolds(region.substr(*lineStart, *lineEnd - *lineStart))) {
      return true;
    }
    from = *lineEnd;
  }
  return false;
}

}  // namespace gleaner::rx
