#include "core/results/match_column.h"

#include "regex/ygrep.h"

namespace gleaner {

int64_t FirstMatchColumn(std::string_view line, const std::string& pattern, bool caseSensitive) {
  RGrepBlock block;
  if (CompileRGrep(pattern, caseSensitive ? kRGrepCaseSensitive : kRGrepIgnoreCase, block) != 0) return 1;
  // With its line end, so a pattern anchored at the end still finds.
  const std::string text = std::string(line) + "\r\n";
  if (RGrep(text, text.data(), block) != 1) return 1;
  const size_t start = static_cast<size_t>(block.matchStart - text.data());
  int64_t column = 1;
  for (size_t i = 0; i < start && i < line.size(); ++i) {
    if ((static_cast<unsigned char>(line[i]) & 0xC0) != 0x80) ++column;
  }
  return column;
}

}  // namespace gleaner
