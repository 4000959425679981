// The viewer's window-free work on the text it shows: the display text of
// a binary file and the matches it colours, the matching lines of a text.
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
// Matching lines of a text: the library's line search over the text, as
// over a file holding it; each matching line once, in order, stopping at
// `limit` lines. Its mark spans the line without its line break (LF, or
// CR LF), exactly what the viewer's box counts as the line.
//
// Failure: an invalid pattern finds nothing. Nothing is thrown. Each call
// keeps its own search state, so a search run going on at the same time is
// not disturbed.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace gleaner {

std::string RemovalSet(std::string_view binaryChars);

// Turns BYTES into the display text, in place.
void MakeBinaryDisplayText(std::string& bytes, std::string_view removalSet);

struct BinaryMatch {
  int32_t offset;
  int32_t length;
  bool operator==(const BinaryMatch&) const = default;
};
std::vector<BinaryMatch> FindBinaryMatches(std::string_view displayText, const std::string& pattern,
                                           bool caseSensitive, int limit, int maxMatchLen);

// What the viewer colours: the bytes [offset, offset + length) of the text
// it shows, on the text's 0-based LINE (lines end at LF); -1 for a match of
// a binary file's display text.
struct ViewerMark {
  int32_t line;
  int32_t offset;
  int32_t length;
  bool operator==(const ViewerMark&) const = default;
};
std::vector<ViewerMark> MatchingLineMarks(std::string_view text, const std::string& pattern, bool caseSensitive,
                                          int limit);

}  // namespace gleaner
