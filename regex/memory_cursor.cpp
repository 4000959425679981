/*
 * Finds the next non-empty match by asking RE2 for each source's next one and keeping the
 * leftmost, then the longest. NextMemoryMatch chooses between the needle path and the plain one,
 * and the needle path comes back to NextPlainMemoryMatch with the text cut after a line. With
 * several sources or '&' terms, pending matches wait in the cursor and are trusted only while its
 * TextMark shows that the call continues the previous one.
 */
#include "regex/memory_cursor.h"

#include <algorithm>

#include "regex/fast_path_switch.h"
#include "regex/line_finder.h"
#include "regex/memory_literal.h"
#include "regex/re2_match.h"

namespace gleaner::rx {
namespace {

bool NextNonEmpty(const re2::RE2& re, std::string_view text, size_t from, size_t* start, size_t* end) {
  while (FindMatch(re, text, from, start, end)) {
    if (*end > *start) return true;
    from = *start + 1;  // an empty match is never reported: move on
  }
  return false;
}

// Judges the line around POS, looking back no further than LOW, a line start.
void JudgeLine(const MatchSource& source, std::string_view text, size_t low, size_t pos, SourceMemo& memo) {
  LineAround(text, low, pos, &memo.lineStart, &memo.lineEnd);
  const std::string_view line = text.substr(memo.lineStart, memo.lineEnd - memo.lineStart);
  memo.lineHolds = true;
  for (const auto& other : source.others) memo.lineHolds = memo.lineHolds && HoldsMatch(*other, line);
  memo.lineKnown = true;
}

// A match of the reported term counts only if its line holds the other terms too. The verdict
// covers the whole line, so a failed line is left by its end, and further matches in a judged line
// need no new check.
bool NextFromSource(const MatchSource& source, std::string_view text, size_t from, SourceMemo& memo,
                    size_t* start, size_t* end) {
  while (NextNonEmpty(source.reported(), text, from, start, end)) {
    if (source.others.empty()) return true;
    if (!memo.lineKnown || *start < memo.lineStart || *start >= memo.lineEnd) {
      // The end of the last judged line is itself a line start, so looking back can stop there.
      // When the match lies before that end, the bound falls back to 0.
      const size_t low = memo.lineKnown && memo.lineEnd <= *start ? memo.lineEnd : 0;
      JudgeLine(source, text, low, *start, memo);
    }
    if (memo.lineHolds) return true;
    from = memo.lineEnd;
  }
  return false;
}

// The two edges overlap in short texts: one of 10 bytes is stored twice, as 20 bytes, which is the
// 2 * n that SameEdges expects.
std::string Edges(std::string_view text) {
  const size_t n = std::min(text.size(), TextMark::kEdge);
  return std::string(text.substr(0, n)).append(text.substr(text.size() - n));
}

bool SameEdges(const std::string& edges, std::string_view text) {
  const size_t n = std::min(text.size(), TextMark::kEdge);
  return edges.size() == 2 * n && text.compare(0, n, edges.data(), n) == 0 &&
         text.compare(text.size() - n, n, edges.data() + n, n) == 0;
}

}  // namespace

void TextMark::Mark(const void* p, std::string_view t) {
  pattern = p;
  text = t.data();
  size = t.size();
  lastEnd = 0;
  edges = Edges(t);
}

// A freshly marked text has lastEnd 0, so without the test against 0 a search from the beginning
// would pass for a continuation. The edges are compared last, after the cheap tests.
bool TextMark::Continues(const void* p, std::string_view t, size_t from) const {
  return pattern == p && text == t.data() && size == t.size() && from == lastEnd && from != 0 &&
         SameEdges(edges, t);
}

bool NextMemoryMatch(const CompiledPattern& pattern, std::string_view text, size_t from, MemoryCursor& cursor,
                     size_t* start, size_t* end) {
  if (pattern.scanner() != nullptr && FastPathsEnabled()) {
    return NextLiteralMemoryMatch(pattern, text, from, cursor, start, end);
  }
  return NextPlainMemoryMatch(pattern, text, from, cursor, start, end);
}

bool NextPlainMemoryMatch(const CompiledPattern& pattern, std::string_view text, size_t from,
                          MemoryCursor& cursor, size_t* start, size_t* end) {
  const auto& sources = pattern.sources();
  if (pattern.edgeChecked()) {
    while (NextNonEmpty(sources[0].reported(), text, from, start, end)) {
      if (pattern.EdgesHold(text, *start, *end)) return true;
      // Another match may begin inside the rejected one, so the search moves on by one byte and
      // not to its end.
      from = *start + 1;
    }
    return false;
  }
  if (sources.size() == 1 && sources[0].others.empty()) {
    return NextNonEmpty(sources[0].reported(), text, from, start, end);  // nothing worth remembering
  }
  if (!cursor.mark.Continues(&pattern, text, from)) {
    cursor.mark.Mark(&pattern, text);
    cursor.sources.assign(sources.size(), SourceMemo{});
  }
  bool any = false;
  for (size_t k = 0; k < sources.size(); ++k) {
    SourceMemo& memo = cursor.sources[k];
    // A pending match stays good until FROM passes its start, and a failed search stays good for
    // any later FROM. If one source waits at 900 while another matched 10 to 12, the call from 12
    // searches only the second again.
    if (!memo.known || from < memo.from || (memo.found && from > memo.start)) {
      memo.known = true;
      memo.from = from;
      memo.found = NextFromSource(sources[k], text, from, memo, &memo.start, &memo.end);
    }
    if (!memo.found) continue;
    // Of matches 5 to 8 and 5 to 11 the second wins; on a full tie the earlier source's stands.
    const bool better = !any || memo.start < *start || (memo.start == *start && memo.end > *end);
    if (better) {
      *start = memo.start;
      *end = memo.end;
      any = true;
    }
  }
  if (any) cursor.mark.lastEnd = *end;
  return any;
}

}  // namespace gleaner::rx
