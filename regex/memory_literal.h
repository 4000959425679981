// The memory search with the literal fast path: the pattern's needles find
// the lines worth asking RE2 about, and RE2 then searches those lines alone.
//
// Contract: the same as NextMemoryMatch (memory_cursor.h), and the same
// results as NextPlainMemoryMatch, for a pattern with a scanner(). A match
// never holds a line break and every line holding one holds a needle, so
// the lines without needles can be skipped; a candidate line is searched
// with all the text before it as context (for '^' and word boundaries) and
// its LF after it. Exact needles are the matches themselves, so RE2 is not
// asked at all. Stepping from match end to match end stays linear: the
// cursor remembers the candidate line it is in. Never fails.
//
// Thread safety: as NextMemoryMatch, one thread per cursor.
#pragma once

#include <cstddef>
#include <string_view>

#include "regex/compiled_pattern.h"
#include "regex/memory_cursor.h"

namespace gleaner::rx {

bool NextLiteralMemoryMatch(const CompiledPattern& pattern, std::string_view text, size_t from,
                            MemoryCursor& cursor, size_t* start, size_t* end);

}  // namespace gleaner::rx
