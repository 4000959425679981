// The memory search: CompileRGrep and RGrep over a caller's text.
#include <cstdint>

#include "regex/compiled_pattern.h"
#include "regex/memory_cursor.h"
#include "regex/pattern_budget.h"
#include "regex/ygrep.h"

using gleaner::rx::CompiledPattern;
using gleaner::rx::MemoryCursor;

// The old cursor is dropped because its marks know a pattern only by address. After a failure
// compiled is empty, so RGrep finds nothing.
int32_t CompileRGrep(std::string_view pattern, int32_t caseFlag, RGrepBlock& block) {
  block.matchStart = nullptr;
  block.matchEnd = nullptr;
  block.cursor.reset();
  block.error.clear();
  block.compiled = CompiledPattern::Compile(pattern, caseFlag, &block.error);
  if (block.compiled) return 0;
  return gleaner::rx::IsBudgetRefusal(block.error) ? kRGrepTooComplex : kRGrepInvalid;
}

int32_t RGrep(std::string_view text, const char* start, RGrepBlock& block) {
  if (!block.compiled || text.empty()) return 0;
  const auto begin = reinterpret_cast<uintptr_t>(text.data());
  const auto at = reinterpret_cast<uintptr_t>(start);
  // START may point anywhere, so it is compared as an integer. The text's very end is accepted,
  // since a caller stepping from matchEnd can arrive there. Returning 0 leaves matchStart and
  // matchEnd as they were.
  if (at < begin || at > begin + text.size()) return 0;
  if (!block.cursor) block.cursor = std::make_shared<MemoryCursor>();
  size_t s = 0, e = 0;
  if (!gleaner::rx::NextMemoryMatch(*block.compiled, text, at - begin, *block.cursor, &s, &e)) return 0;
  block.matchStart = text.data() + s;
  block.matchEnd = text.data() + e;
  return 1;
}
