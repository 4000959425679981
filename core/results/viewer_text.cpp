/*
 * Turns a binary file's bytes into display text and locates pattern matches, as offsets in that
 * text or as line numbers in a text file. For a binary file the steps chain: the bytes read are
 * converted with the removal set and the result is searched, so offsets fit the converted text,
 * not the file. The line search stands apart and opens the file itself. No state is kept between
 * calls.
 */
#include "core/results/viewer_text.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <charconv>

#include "core/encoding/decoded_file.h"
#include "core/encoding/file_encoding.h"
#include "core/files/open_file.h"
#include "core/files/read_fully.h"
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

}  // namespace

std::string RemovalSet(std::string_view binaryChars) {
  std::string set(binaryChars);
  for (int code = 127; code <= 255; ++code) set += static_cast<char>(code);
  return set;
}

void MakeBinaryDisplayText(std::string& bytes, std::string_view removalSet) {
  // Both signature checks and their replacements come before the removal, because the set from
  // RemovalSet contains FF, CC, CF and D0 and would delete the very bytes they look for.
  if (StartsWith(bytes, "\xFFWPC")) {
    for (char& c : bytes) {
      if (c == '\x80' || c == '\xCF') c = ' ';
    }
    ReplacePairs(bytes, '\xCC', '\xCC', "\r\n");
  }
  if (StartsWith(bytes, "\xD0\xCF")) ReplaceEach(bytes, '\r', "\r\n");
  std::array<bool, 256> removed{};
  for (char c : removalSet) removed[static_cast<unsigned char>(c)] = true;
  size_t kept = 0;
  for (char c : bytes) {
    // The write position never passes the read position, so compacting in place overwrites only
    // bytes already examined.
    if (!removed[static_cast<unsigned char>(c)]) bytes[kept++] = c;
  }
  bytes.resize(kept);
}

bool ReadPrefix(const std::string& path, int64_t maxBytes, std::string& bytes) {
  bytes.clear();
  const OpenedFile file = OpenNamedFile(path, OpenFor::Reading);
  return file && ReadPrefix(file.Fd(), maxBytes, bytes);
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

std::vector<int32_t> FindMatchingLines(const std::string& path, const std::string& pattern,
                                       bool caseSensitive, int limit, int64_t lineLimit,
                                       std::string_view legacyEncoding) {
  std::vector<int32_t> lines;
  rx::FileSearch search;
  if (!search.Compile(pattern, caseSensitive ? kRGrepCaseSensitive : kRGrepIgnoreCase)) return lines;
  OpenedFile file = OpenNamedFile(path, OpenFor::Reading);
  if (!file) return lines;
  const FileEncoding encoding = DetectFileEncoding(file.Fd(), legacyEncoding);
  DecodedFile decoded;
  // When decoding cannot start, the file is searched as it stands.
  const bool isDecoded = encoding.encoding != TextEncoding::Utf8 &&
                         decoded.Start(file.Fd(), encoding.encoding, encoding.byteOrderMark, legacyEncoding);
  if (!(isDecoded ? search.Open(decoded) : search.Open(file.Release()))) return lines;
  std::string_view line;
  while (static_cast<int>(lines.size()) < limit && search.NextMatchingLine(line)) {
    int64_t number = 0;
    const auto [end, error] = std::from_chars(line.data(), line.data() + line.size(), number);
    // A line such as "12:text" yields 12 and is stored as 11; END is compared with the line's end
    // before it is dereferenced.
    if (error != std::errc() || end == line.data() + line.size() || *end != ':' || number < 1) continue;
    if (number - 1 >= lineLimit) break;
    lines.push_back(static_cast<int32_t>(number - 1));
  }
  // SEARCH is declared first and so destroyed last; closing it here ends its use of DECODED while
  // that still exists.
  search.Close();
  return lines;
}

}  // namespace gleaner
