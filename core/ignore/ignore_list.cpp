/*
 * Turns the text of an ignore file, or a list separated by ';', into an ordered list of patterns,
 * and gives that list's verdict on one path. Both parsers cut the text into pieces and hand them
 * to one shared routine, which turns the '!' and '/' marks into flags and notes how the rest is to
 * be compared. Decide then walks the patterns from the last to the first, so text order is
 * priority order and must be kept when patterns are added.
 */
#include "core/ignore/ignore_list.h"

#include "core/ignore/glob.h"

namespace gleaner {
namespace {

// Cuts trailing spaces, but not one quoted by a backslash ("sp\ " keeps it).
std::string_view TrimTrailingSpaces(std::string_view line) {
  // Start of the run of unquoted spaces that reaches the end so far, npos when there is none. In
  // "a b  " it is 1, then npos at 'b', then 3, so the line is cut to "a b".
  size_t lastSpace = std::string_view::npos;
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] == ' ') {
      if (lastSpace == std::string_view::npos) lastSpace = i;
    } else if (line[i] == '\\') {
      // Steps over the quoted character, so a quoted space starts no run. A backslash that ends
      // the line leaves it whole.
      if (++i >= line.size()) return line;
      lastSpace = std::string_view::npos;
    } else {
      lastSpace = std::string_view::npos;
    }
  }
  return lastSpace == std::string_view::npos ? line : line.substr(0, lastSpace);
}

void AddPattern(IgnoreList& list, std::string_view text, int line) {
  IgnorePattern pattern;
  pattern.line = line;
  if (!text.empty() && text[0] == '!') {
    pattern.negated = true;
    text.remove_prefix(1);
  }
  if (!text.empty() && text.back() == '/') {
    pattern.folderOnly = true;
    text.remove_suffix(1);
  }
  // Tested after the trailing '/' is gone and before the leading one goes: "tags/" is still
  // matched by name alone, while "/tags" counts as a path from the base.
  pattern.wholePath = text.find('/') != std::string_view::npos;
  if (pattern.wholePath && text[0] == '/') text.remove_prefix(1);
  if (text.empty()) return;  // "/" or "!" alone: nothing a name can match
  pattern.glob.assign(text);
  const auto plain = [](std::string_view part) { return part.find_first_of("*?[\\") == std::string_view::npos; };
  if (plain(text)) {
    pattern.form = IgnorePattern::Form::Literal;
  } else if (text[0] == '*' && text.size() > 1 && plain(text.substr(1)) && text.find('/') == std::string_view::npos) {
    pattern.form = IgnorePattern::Form::Suffix;
  }
  list.patterns.push_back(std::move(pattern));
}

}  // namespace

IgnoreVerdict IgnoreList::Decide(std::string_view relative, size_t nameAt, bool isFolder) const {
  // RELATIVE must begin with base: substr only drops that many characters, and throws when base is
  // the longer one.
  const std::string_view fromBase = relative.substr(base.size());
  const std::string_view name = relative.substr(nameAt);
  for (auto it = patterns.rbegin(); it != patterns.rend(); ++it) {
    if (it->folderOnly && !isFolder) continue;
    const std::string_view against = it->wholePath ? fromBase : name;
    bool matches;
    switch (it->form) {
      case IgnorePattern::Form::Literal:
        matches = against == it->glob;
        break;
      case IgnorePattern::Form::Suffix:
        // A star alone before the rest: it matches any run, so only the end counts.
        matches = against.size() >= it->glob.size() - 1 &&
                  against.substr(against.size() - (it->glob.size() - 1)) == std::string_view(it->glob).substr(1);
        break;
      default:
        matches = GlobMatches(it->glob, against, it->wholePath);
    }
    if (matches) return it->negated ? IgnoreVerdict::Kept : IgnoreVerdict::Ignored;
  }
  return IgnoreVerdict::None;
}

IgnoreList ParseIgnoreText(std::string_view text, std::string base) {
  IgnoreList list;
  list.base = std::move(base);
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  int number = 0;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    // Counted before a line is skipped, so pattern.line is the real line in the file.
    ++number;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line[0] == '#') continue;
    AddPattern(list, TrimTrailingSpaces(line), number);
  }
  return list;
}

IgnoreList ParsePatternList(std::string_view text, std::string base) {
  IgnoreList list;
  list.base = std::move(base);
  int number = 0;
  while (!text.empty()) {
    const size_t end = text.find(';');
    std::string_view item = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    // Empty items count too: in "a;;b" the pattern b gets number 3. A '#' starts no comment here,
    // unlike in ParseIgnoreText.
    ++number;
    while (!item.empty() && (item.front() == ' ' || item.front() == '\t')) item.remove_prefix(1);
    while (!item.empty() && (item.back() == ' ' || item.back() == '\t')) item.remove_suffix(1);
    if (!item.empty()) AddPattern(list, item, number);
  }
  return list;
}

}  // namespace gleaner
