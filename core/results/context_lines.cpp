#include "core/results/context_lines.h"

#include <charconv>
#include <cstring>
#include <string>

#include "regex/block_reader.h"

namespace gleaner {
namespace {

constexpr size_t kReadBlock = size_t{64} << 10;

// 0 for a line without a number (a binary file's).
int64_t NumberOf(const MatchLine& line) {
  int64_t value = 0;
  const std::string& text = line.LineNumber;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size() ? value : 0;
}

}  // namespace

bool GroupBreakBetween(const MatchLine& previous, const MatchLine& line, int context) {
  if (context <= 0) return false;
  const int64_t before = NumberOf(previous);
  const int64_t after = NumberOf(line);
  return before > 0 && after > 0 && after != before + 1;
}

std::vector<MatchLine> WithContextLines(const std::vector<MatchLine>& matches, rx::ByteSource& text,
                                        int context, std::string_view ellipsis) {
  if (context <= 0 || matches.empty()) return matches;
  std::vector<MatchLine> listed;
  listed.reserve(matches.size() * 2);
  size_t next = 0;  // the first match not yet listed
  int64_t number = 1;
  const int64_t lastWanted = NumberOf(matches.back()) + context;
  // A line is wanted as context when a match lies within CONTEXT lines of it.
  auto wanted = [&](int64_t line) {
    const bool afterMatch = next > 0 && line - NumberOf(matches[next - 1]) <= context;
    const bool beforeMatch = next < matches.size() && NumberOf(matches[next]) - line <= context;
    return afterMatch || beforeMatch;
  };
  // Matches the text can no longer place (numbers gone out of order) are
  // listed as they come rather than lost.
  auto listUpTo = [&](int64_t line) {
    while (next < matches.size() && NumberOf(matches[next]) < line) listed.push_back(matches[next++]);
  };

  std::string held;  // the wanted line so far, at most kLongestShownLine + 2 bytes
  bool cut = false;
  bool inLine = false;  // some of line NUMBER has been read
  auto endLine = [&] {
    listUpTo(number);
    if (next < matches.size() && NumberOf(matches[next]) == number) {
      listed.push_back(matches[next++]);
    } else if (wanted(number)) {
      if (!cut && !held.empty() && held.back() == '\r') held.pop_back();
      MatchLine& line = listed.emplace_back();
      line.LineNumber = std::to_string(number);
      line.Text = BoundedLineText(held, 0, 0, ellipsis);
      line.Context = true;
    }
    held.clear();
    cut = false;
    inLine = false;
    ++number;
  };

  std::string block(kReadBlock, '\0');
  while (number <= lastWanted) {
    const ssize_t got = text.Read(block.data(), block.size());
    if (got <= 0) break;
    std::string_view rest(block.data(), static_cast<size_t>(got));
    while (!rest.empty() && number <= lastWanted) {
      inLine = true;
      const size_t lf = rest.find('\n');
      const std::string_view part = rest.substr(0, lf);
      // Only a line that will be shown is copied, and only its start.
      if (wanted(number) && !cut) {
        constexpr size_t kHeld = kLongestShownLine + 2;
        held.append(part.substr(0, kHeld - std::min(kHeld, held.size())));
        cut = held.size() >= kHeld;
      }
      if (lf == std::string_view::npos) break;
      rest.remove_prefix(lf + 1);
      endLine();
    }
  }
  if (inLine && number <= lastWanted) endLine();  // a last line without a line end
  listUpTo(lastWanted + 1);
  return listed;
}

}  // namespace gleaner
