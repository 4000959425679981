#include "regex/line_finder.h"

#include <cstring>

#include "regex/byte_range_scan.h"
#include "regex/fast_path_switch.h"
#include "regex/re2_match.h"

namespace gleaner::rx {

void LineAround(std::string_view region, size_t from, size_t pos, size_t* lineStart, size_t* lineEnd) {
  const char* base = region.data();
  if (lineStart != nullptr) {
    const void* lf = pos > from ? memrchr(base + from, '\n', pos - from) : nullptr;
    *lineStart = lf ? static_cast<size_t>(static_cast<const char*>(lf) - base) + 1 : from;
  }
  const void* next = pos < region.size() ? memchr(base + pos, '\n', region.size() - pos) : nullptr;
  *lineEnd = next ? static_cast<size_t>(static_cast<const char*>(next) - base) + 1 : region.size();
}

namespace {

// Where matches come thick, finding only the end of the next match (one
// pass forward) is quicker; where they are rare, RE2's own unanchored
// search is. Both land in the same line. POS is a position in that line.
bool NextHit(const CompiledPattern& pattern, std::string_view region, size_t from, bool dense, size_t* pos) {
  // No match starts on a byte that cannot begin one, so RE2 need not
  // walk those; FindByteInRange passes them many times faster.
  unsigned char lo = 0, hi = 0;
  if (FastPathsEnabled() && pattern.StartBytes(&lo, &hi)) {
    from = FindByteInRange(region, from, lo, hi);
    if (from == std::string_view::npos) return false;
  }
  size_t start = 0, end = 0;
  const bool found = dense ? FindMatchEnd(pattern.lineFinder(), region, from, &end)
                           : FindMatch(pattern.lineCandidates(), region, from, &start, &end);
  if (!found) return false;
  *pos = dense ? end : start;
  // Past the region's last LF, RE2 sees the start of an empty line that is not ours.
  return !(*pos == region.size() && !region.empty() && region.back() == '\n');
}

constexpr size_t kDenseGap = 2048;

// RE2 run over the region as a whole: its DFA finds the next match, and
// only lines it stops in are looked at.
bool FindWithRe2(const CompiledPattern& pattern, std::string_view region, size_t from, size_t* lineStart,
                 size_t* lineEnd, LinePace& pace) {
  size_t ownStart = 0;  // the pace and the line check need the start
  if (lineStart == nullptr) lineStart = &ownStart;
  const size_t origin = from;
  size_t pos = 0;
  while (from < region.size() && NextHit(pattern, region, from, pace.dense, &pos)) {
    LineAround(region, from, pos, lineStart, lineEnd);
    if (!pattern.needsLineCheck() || pattern.LineSatisfies(region.substr(*lineStart, *lineEnd - *lineStart))) {
      pace.dense = *lineStart - origin < kDenseGap;
      return true;
    }
    from = *lineEnd;
  }
  pace.dense = false;
  return false;
}

// The needles find the lines; RE2 looks at those lines alone, unless the
// needles are the whole pattern.
bool FindWithNeedles(const CompiledPattern& pattern, std::string_view region, size_t from, size_t* lineStart,
                     size_t* lineEnd) {
  const bool exact = pattern.literalKind() == LiteralKind::Exact;
  size_t ownStart = 0;  // the line check needs the start
  if (lineStart == nullptr && !exact) lineStart = &ownStart;
  while (from < region.size()) {
    const size_t at = pattern.scanner()->Find(region, from);
    if (at == std::string_view::npos) return false;
    LineAround(region, from, at, lineStart, lineEnd);
    if (exact || pattern.LineSatisfies(region.substr(*lineStart, *lineEnd - *lineStart))) return true;
    from = *lineEnd;
  }
  return false;
}

}  // namespace

bool FindMatchingLine(const CompiledPattern& pattern, std::string_view region, size_t from, size_t* lineStart,
                      size_t* lineEnd, LinePace* pace) {
  if (pattern.scanner() != nullptr && FastPathsEnabled()) {
    return FindWithNeedles(pattern, region, from, lineStart, lineEnd);
  }
  // Where it covers the pattern, the byte automaton stops at the first byte
  // that completes a match in one pass; RE2 would be asked once per line.
  if (const ByteDfa* dfa = pattern.byteDfa(); dfa != nullptr && FastPathsEnabled()) {
    size_t pos = 0;
    if (!dfa->FindLine(region, from, &pos)) return false;
    LineAround(region, from, pos, lineStart, lineEnd);
    return true;
  }
  LinePace local;
  return FindWithRe2(pattern, region, from, lineStart, lineEnd, pace != nullptr ? *pace : local);
}

}  // namespace gleaner::rx
