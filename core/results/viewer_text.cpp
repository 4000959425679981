#include "core/results/viewer_text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>

#include "core/binary/word_perfect.h"
#include "regex/block_reader.h"
#include "regex/file_search.h"
#include "regex/ygrep.h"

namespace gleaner {
namespace {

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

// Replaces every pair FIRST FIRST... the pairs are found left to right and a
// found pair is never part of the next one.
void ReplacePairs(std::string& text, char first, char second, std::string_view replacement) {
  std::string out;
  out.reserve(text.size() + text.size() / 64);
  for (size_t i = 0; i < text.size(); ++i) {
    // Skipping the second byte keeps pairs from overlapping: CC CC CC gives one replacement and a
    // lone CC.
    if (text[i] == first && i + 1 < text.size() && text[i + 1] == second) {
      out += replacement;
      ++i;
    } else {
      out += text[i];
    }
  }
  text.swap(out);
}

void ReplaceEach(std::string& text, char single, std::string_view replacement) {
  std::string out;
  out.reserve(text.size() + text.size() / 64);
  for (char c : text) {
    if (c == single) out += replacement;
    else out += c;
  }
  text.swap(out);
}

// A text in memory, handed to the file search as if it were a file's bytes.
class TextSource : public rx::ByteSource {
 public:
  explicit TextSource(std::string_view text) : rest_(text) {}
  ssize_t Read(char* buf, size_t capacity) override {
    const size_t n = std::min(capacity, rest_.size());
    std::memcpy(buf, rest_.data(), n);
    rest_.remove_prefix(n);
    return static_cast<ssize_t>(n);
  }

 private:
  std::string_view rest_;
};

}  // namespace

std::string RemovalSet(std::string_view binaryChars) {
  std::string set(binaryChars);
  for (int code = 127; code <= 255; ++code) set += static_cast<char>(code);
  return set;
}

void MakeBinaryDisplayText(std::string& bytes, std::string_view removalSet) {
  if (IsWordPerfect(bytes)) {
    BlankWordPerfectMarks(bytes.data(), bytes.size());
    ReplacePairs(bytes, '\xCC', '\xCC', "\r\n");
  }
  if (StartsWith(bytes, "\xD0\xCF")) ReplaceEach(bytes, '\r', "\r\n");
  std::array<bool, 256> removed{};
  for (char c : removalSet) removed[static_cast<unsigned char>(c)] = true;
  size_t kept = 0;
  for (char c : bytes) {
    if (!removed[static_cast<unsigned char>(c)]) bytes[kept++] = c;
  }
  bytes.resize(kept);
}

std::vector<BinaryMatch> FindBinaryMatches(std::string_view displayText, const std::string& pattern,
                                           bool caseSensitive, int limit, int maxMatchLen) {
  std::vector<BinaryMatch> offsets;
  if (displayText.empty() || limit <= 0) return offsets;
  RGrepBlock block;
  CompileRGrep(pattern, caseSensitive ? kRGrepCaseSensitive : kRGrepIgnoreCase, block);
  const char* start = displayText.data();
  while (static_cast<int>(offsets.size()) < limit && RGrep(displayText, start, block) == 1) {
    // The match's own place: searching the text again for its characters
    // could land on an earlier copy that is no match (a word boundary, "^").
    const auto length = block.matchEnd - block.matchStart;
    if (length <= maxMatchLen) {
      offsets.push_back({static_cast<int32_t>(block.matchStart - displayText.data()),
                         static_cast<int32_t>(length)});
    }
    // Moves on after a match too long to keep as well; otherwise the same one would be found again
    // without end.
    start = block.matchEnd;
  }
  return offsets;
}

std::vector<ViewerMark> MatchingLineMarks(std::string_view text, const std::string& pattern, bool caseSensitive,
                                          int limit) {
  std::vector<ViewerMark> marks;
  rx::FileSearch search;
  if (!search.Compile(pattern, caseSensitive ? kRGrepCaseSensitive : kRGrepIgnoreCase)) return marks;
  TextSource source(text);
  if (!search.Open(source)) return marks;
  // The lines come in order: each start is found from the one before.
  int64_t line = 0;  // the line that starts at START
  size_t start = 0;
  int64_t taken = 0;  // the number of the last line marked
  std::string_view returned;
  while (static_cast<int>(marks.size()) < limit && search.NextMatchingLine(returned)) {
    int64_t number = 0;
    const auto [end, error] = std::from_chars(returned.data(), returned.data() + returned.size(), number);
    if (error != std::errc() || end == returned.data() + returned.size() || *end != ':' || number <= taken) continue;
    taken = number;
    for (; line < number - 1 && start < text.size(); ++line) {
      const size_t lf = text.find('\n', start);
      start = lf == std::string_view::npos ? text.size() : lf + 1;
    }
    const size_t lf = text.find('\n', start);
    size_t stop = lf == std::string_view::npos ? text.size() : lf;
    if (lf != std::string_view::npos && stop > start && text[stop - 1] == '\r') --stop;
    marks.push_back({static_cast<int32_t>(line), static_cast<int32_t>(start), static_cast<int32_t>(stop - start)});
  }
  search.Close();
  return marks;
}

}  // namespace gleaner
