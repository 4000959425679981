#include "regex/memory_literal.h"

#include "regex/line_finder.h"

namespace gleaner::rx {
namespace {

// Needles hold no line break, so the first one found is the match.
bool NextExactMatch(const LiteralScanner& scanner, std::string_view text, size_t from, size_t* start,
                    size_t* end) {
  size_t length = 0;
  const size_t at = scanner.Find(text, from, &length);
  if (at == std::string_view::npos) return false;
  *start = at;
  *end = at + length;
  return true;
}

// Searches the line ending at LINEEND from FROM: the text is cut after the
// line's LF, which keeps everything a match there depends on.
bool SearchLine(const CompiledPattern& pattern, std::string_view text, size_t lineEnd, size_t from,
                MemoryCursor& cursor, size_t* start, size_t* end) {
  return NextPlainMemoryMatch(pattern, text.substr(0, lineEnd), from, cursor, start, end);
}

bool HoldsNeedle(const LiteralScanner& scanner, std::string_view text, size_t lineStart, size_t lineEnd) {
  return scanner.Find(text.substr(0, lineEnd), lineStart) != std::string_view::npos;
}

}  // namespace

bool NextLiteralMemoryMatch(const CompiledPattern& pattern, std::string_view text, size_t from,
                            MemoryCursor& cursor, size_t* start, size_t* end) {
  const LiteralScanner& scanner = *pattern.scanner();
  if (pattern.literalKind() == LiteralKind::Exact) return NextExactMatch(scanner, text, from, start, end);
  if (from >= text.size()) return false;
  CandidateLine& line = cursor.candidate;
  if (!line.mark.Continues(&pattern, text, from)) {
    line.mark.Mark(&pattern, text);
    line.known = false;
  }
  const auto found = [&](size_t lineStart, size_t lineEnd) {
    line.known = true;
    line.start = lineStart;
    line.end = lineEnd;
    line.mark.lastEnd = *end;
    return true;
  };
  // The line FROM is in may hold a match after FROM whose needle (or an
  // '&' term's) lies before it.
  size_t lineStart = 0, lineEnd = 0;
  bool candidate = true;
  if (line.known && from >= line.start && from < line.end) {
    lineStart = line.start;
    lineEnd = line.end;
  } else {
    LineAround(text, 0, from, &lineStart, &lineEnd);
    candidate = HoldsNeedle(scanner, text, lineStart, lineEnd);
  }
  if (candidate && SearchLine(pattern, text, lineEnd, from, cursor, start, end)) return found(lineStart, lineEnd);
  for (size_t pos = lineEnd; pos < text.size(); pos = lineEnd) {
    const size_t at = scanner.Find(text, pos);
    if (at == std::string_view::npos) break;
    LineAround(text, pos, at, &lineStart, &lineEnd);
    if (SearchLine(pattern, text, lineEnd, lineStart, cursor, start, end)) return found(lineStart, lineEnd);
  }
  line.known = false;
  return false;
}

}  // namespace gleaner::rx
