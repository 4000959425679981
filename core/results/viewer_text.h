// The viewer's window-free work on a file's bytes: the display text of a
// binary file and the matches it colours.
//
// Display text: the file's bytes, one byte per character, after three steps.
// A WordPerfect document (FF "WPC" first) has bytes 0x80 and 0xCF made
// blanks and each CC CC pair made CR LF (left to right, never looking at
// what was put in); a compound document (D0 CF first) has each CR made CR LF;
// then every character of the removal set is dropped. The removal set is
// BinaryChars followed by the codes 127 to 255, so what is left is tab, line
// feed, form feed, carriage return and the codes 32 to 126.
//
// Matches of a binary file: the library's memory search from the start of
// the display text, each search starting at the end of the previous match; a
// match longer than maxMatchLen is passed over (neither counted nor kept);
// at most `limit` offsets are kept, each the match's own first character.
//
// Matching lines of a text file: the library's line search over the file;
// the 0-based line numbers in the library's order, each line once, stopping
// at `limit` lines or at the first line numbered lineLimit or more.
//
// Failure: a file that cannot be opened or read gives no bytes (ReadPrefix
// returns false) or no lines; an invalid pattern finds nothing. Nothing is
// thrown. Each call keeps its own search state, so a search run going on
// at the same time is not disturbed.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/encoding/legacy_encodings.h"

namespace gleaner {

std::string RemovalSet(std::string_view binaryChars);

// Turns BYTES into the display text, in place.
void MakeBinaryDisplayText(std::string& bytes, std::string_view removalSet);

// Reads at most MAXBYTES of PATH into BYTES. False when the file cannot be
// opened or a read fails (BYTES is then empty).
bool ReadPrefix(const std::string& path, int64_t maxBytes, std::string& bytes);

struct BinaryMatch {
  int32_t offset;
  int32_t length;
  bool operator==(const BinaryMatch&) const = default;
};
std::vector<BinaryMatch> FindBinaryMatches(std::string_view displayText, const std::string& pattern,
                                           bool caseSensitive, int limit, int maxMatchLen);

// A file not in UTF-8 is searched in its decoded text (file_encoding.h),
// whose lines are those the viewer shows; LEGACYENCODING names the code
// page of text neither UTF-8 nor UTF-16/32 (empty: read as it stands).
std::vector<int32_t> FindMatchingLines(const std::string& path, const std::string& pattern,
                                       bool caseSensitive, int limit, int64_t lineLimit,
                                       std::string_view legacyEncoding = kDefaultLegacyEncoding);

}  // namespace gleaner
