// What a memory search remembers between calls on one block, so that
// stepping through a text from match to match stays linear: the next match
// of each source computed so far, and the line last checked for the other
// terms of an '&' alternative. Without it, a text whose '&' alternative
// matches rarely while another matches often would be searched again from
// every match end to the rare one: quadratic.
//
// Contract: NextMemoryMatch finds the leftmost-longest non-empty match that
// begins at or after FROM in TEXT, across all sources of PATTERN. The
// cursor's memory is used only while the caller continues the same text:
// same address and size, the same first and last bytes (a caller that
// slides a window through one buffer changes those), and FROM at the end of
// the previous match. Any other call starts afresh. Never fails.
//
// Thread safety: a cursor belongs to one block; one thread at a time.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "regex/compiled_pattern.h"

namespace gleaner::rx {

struct SourceMemo {
  bool known = false;
  size_t from = 0;
  bool found = false;
  size_t start = 0;
  size_t end = 0;
  // The line last judged for the other terms of an '&' alternative.
  bool lineKnown = false;
  size_t lineStart = 0;
  size_t lineEnd = 0;
  bool lineHolds = false;
};

// Which text a memory is about, and where the last match ended.
struct TextMark {
  static constexpr size_t kEdge = 32;

  const void* pattern = nullptr;
  const char* text = nullptr;
  size_t size = 0;
  size_t lastEnd = 0;
  std::string edges;  // the text's first and last kEdge bytes

  void Mark(const void* pattern, std::string_view text);
  // Whether a call for TEXT from FROM continues the marked one.
  bool Continues(const void* pattern, std::string_view text, size_t from) const;
};

// The literal fast path's place: the line (with its LF) that held needles
// and in which the last match was found.
struct CandidateLine {
  TextMark mark;
  bool known = false;
  size_t start = 0;
  size_t end = 0;
};

struct MemoryCursor {
  static constexpr size_t kEdge = TextMark::kEdge;

  TextMark mark;
  std::vector<SourceMemo> sources;
  CandidateLine candidate;  // used by the literal fast path only
};

// Uses the literal fast path (memory_literal.h) when the pattern has
// needles and fast paths are on; the same results either way.
bool NextMemoryMatch(const CompiledPattern& pattern, std::string_view text, size_t from,
                     MemoryCursor& cursor, size_t* start, size_t* end);

// The same search by RE2 alone, over the whole of TEXT.
bool NextPlainMemoryMatch(const CompiledPattern& pattern, std::string_view text, size_t from,
                          MemoryCursor& cursor, size_t* start, size_t* end);

}  // namespace gleaner::rx
