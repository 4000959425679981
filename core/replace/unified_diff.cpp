/*
 * Splits the text into lines, groups the ticked changes by line, and gathers nearby changed lines
 * into hunks. Each hunk's body is built before its header, because the header needs the count of
 * new lines. A running difference between new and old line counts places later hunks in the new
 * file. The changes must come in the order of their lines.
 */
#include "core/replace/unified_diff.h"

#include <algorithm>
#include <vector>

namespace gleaner {
namespace {

constexpr size_t kContext = 3;

struct Line {
  std::string_view text;  // without its LF
  bool lineBreak;
};

// The lines are views into TEXT. "a\nb" gives "a" with a break and "b" without; "a\n" gives one
// line, and empty text none.
std::vector<Line> SplitLines(std::string_view text) {
  std::vector<Line> lines;
  size_t at = 0;
  while (at < text.size()) {
    const size_t lf = text.find('\n', at);
    if (lf == std::string_view::npos) {
      lines.push_back({text.substr(at), false});
      break;
    }
    lines.push_back({text.substr(at, lf - at), true});
    at = lf + 1;
  }
  return lines;
}

void Put(std::string& out, char sign, const Line& line) {
  out += sign;
  out.append(line.text);
  out += '\n';
  if (!line.lineBreak) out += "\\ No newline at end of file\n";
}

// START counts from zero: (4, 3) gives "5,3", (4, 1) gives "5" and (0, 0) gives "0,0".
std::string Range(size_t start, size_t count) {
  // diff numbers an empty range by the line before it.
  const size_t first = count == 0 ? start : start + 1;
  return count == 1 ? std::to_string(first) : std::to_string(first) + "," + std::to_string(count);
}

}  // namespace

std::string UnifiedDiff(const FilePlan& plan, std::string_view text) {
  if (plan.TickedChanges() == 0) return {};
  const std::vector<Line> old = SplitLines(text);
  // Each changed line once, with its changes (none spans a line break).
  struct Changed {
    size_t line;
    std::vector<Change> changes;
  };
  std::vector<Changed> changed;
  for (const Change& change : plan.changes) {
    if (!change.ticked) continue;
    const size_t line = static_cast<size_t>(change.line - 1);
    // Compares with the last group alone, which is why changes of one line must follow each other.
    if (changed.empty() || changed.back().line != line) changed.push_back({line, {}});
    changed.back().changes.push_back(change);
  }
  std::string out = "--- " + plan.path + "\n+++ " + plan.path + "\n";
  size_t next = 0;
  int64_t delta = 0;  // lines the hunks before added
  while (next < changed.size()) {
    // Changed lines up to 7 apart share a hunk, as the 6 lines between them are all context of one
    // or the other: 10 and 17 join, 10 and 18 do not.
    size_t last = next;
    while (last + 1 < changed.size() && changed[last + 1].line - changed[last].line <= 2 * kContext + 1) ++last;
    // Tested before subtracting, since a size_t below zero would wrap.
    const size_t from = changed[next].line >= kContext ? changed[next].line - kContext : 0;
    const size_t to = std::min(old.size(), changed[last].line + kContext + 1);
    std::string body;
    size_t newCount = 0;
    size_t at = next;
    for (size_t i = from; i < to; ++i) {
      if (at <= last && changed[at].line == i) {
        const size_t lineStart = static_cast<size_t>(old[i].text.data() - text.data());
        std::vector<Change> shifted = changed[at].changes;
        // Offsets count from the start of the whole text, but EditedText is given one line here.
        for (Change& change : shifted) change.textOffset -= static_cast<int64_t>(lineStart);
        const std::string edited = EditedText(old[i].text, shifted) + (old[i].lineBreak ? "\n" : "");
        Put(body, '-', old[i]);
        // Split again because a replacement may hold line breaks: one old line can become several
        // new ones.
        for (const Line& line : SplitLines(edited)) {
          Put(body, '+', line);
          ++newCount;
        }
        ++at;
      } else {
        Put(body, ' ', old[i]);
        ++newCount;
      }
    }
    // When earlier hunks added 2 lines, a hunk from index 20 starts at 22 in the new file, printed
    // as 23.
    const auto newFrom = static_cast<size_t>(static_cast<int64_t>(from) + delta);
    out += "@@ -" + Range(from, to - from) + " +" + Range(newFrom, newCount) + " @@\n";
    delta += static_cast<int64_t>(newCount) - static_cast<int64_t>(to - from);
    out += body;
    next = last + 1;
  }
  return out;
}

}  // namespace gleaner
