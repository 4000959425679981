// The match lines of one listed file: where it matches now, searched again
// with the pattern, the case flag and the limits as they stand at the call.
//
// Text file: decoded when it is not UTF-8 (core/encoding/file_encoding.h,
// as the per-file search decides), each matching line through the file
// search's line mode, its
// number as the caption and its text (without the line end) as the text; a
// colon in the text stays in it. Binary file: the first SIZE bytes; a
// WordPerfect document has 0x80 and 0xCF read as blanks; every byte of
// binaryChars is removed; then each memory-search match no longer than
// maxMatchLen becomes a line with an empty caption and the match with up to
// kBinaryContext bytes on each side (cut short at the text's ends); a longer
// match adds nothing and the search goes on after it. The file is read a
// block at a time (binary_lines.h), so a binary file of many gigabytes costs
// a few MiB, and reading stops once the lines are all found. At most
// maxMatches lines either way (a value below 1 counts as 1).
//
// contextLines above 0 adds that many lines around each matching line of a
// text file (core/results/context_lines.h), read from the same text; they
// do not count toward maxMatches (when the limit cuts the list, a matching
// line in the last match's context shows as context, as grep shows it). A
// binary file gets none.
//
// A matching line longer than kLongestShownLine is never copied whole into
// the list: it shows its start through its first match, cut with ELLIPSIS;
// when the first match lies far in, the start and the stretch just before
// the match are kept with ELLIPSIS between them (see BoundedLineText). The
// line number stays exact. The file search hands over only the start of a
// line too long for it to hold; the first match of such a line is then
// looked for in the file, a 1 MiB window at a time (a match longer than
// 64 KiB may be missed there, and the line then shows its start). The memory
// held for a huge line is what the file search holds for it plus one
// window, whatever the line's length.
//
// Failure: none thrown. A file that cannot be opened or read, or an invalid
// pattern, gives no lines; when memory runs out, the lines listed so far.
// Not thread-safe: a MatchLister reuses its compiled patterns and buffers;
// one per thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/encoding/legacy_encodings.h"

namespace gleaner {

namespace rx {
class FileSearch;
}

struct MatchLine {
  std::string LineNumber;  // decimal for a text file; empty for a binary one
  std::string Text;        // bytes as stored, or UTF-8 for decoded text
  bool Context = false;    // a line shown around a match, itself no match
};

struct MatchListRequest {
  std::string path;            // the row's file path
  bool binary = false;         // the row's Type is "B"
  int64_t size = 0;            // the row's Size: how much of a binary file is read
  std::string pattern;         // SearchPattern
  bool caseSensitive = false;  // chkCase at the moment of the call
  int maxMatches = 500;        // MaxMatches
  int maxMatchLen = 300;       // MaxMatchLen (binary files)
  std::string binaryChars;     // BinaryChars
  std::string ellipsis = "...";  // what marks a cut in a huge line
  // The code page of text neither UTF-8 nor UTF-16/32; empty: as it stands.
  std::string legacyEncoding = std::string(kDefaultLegacyEncoding);
  int contextLines = 0;        // ContextLines: lines shown around each match
  friend bool operator==(const MatchListRequest&, const MatchListRequest&) = default;
};

constexpr int kBinaryContext = 30;
constexpr size_t kLongestShownLine = size_t{4} << 10;

class MatchLister {
 public:
  MatchLister();
  ~MatchLister();
  MatchLister(const MatchLister&) = delete;
  MatchLister& operator=(const MatchLister&) = delete;

  std::vector<MatchLine> List(const MatchListRequest& request);

  // The same pass as a text file's count: SEARCH has begun on the file at
  // REQUEST's path (BeginCount) or, when DECODED, on its decoded text, with
  // the pattern compiled; LINES becomes what List gives for the file (its
  // context lines read again from the file), and the return is the count
  // of every matching line, those past the limit counted on without being
  // listed, or -1 (and no lines) when a read fails. Memory running out
  // throws bad_alloc, as the count's does.
  int64_t ListAndCount(rx::FileSearch& search, const MatchListRequest& request, bool decoded,
                       std::vector<MatchLine>& lines);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The shown text of a matching LINE: LINE itself up to kLongestShownLine
// bytes; a longer one is cut to at most about kLongestShownLine bytes plus
// two ELLIPSIS marks. The first match [matchStart, matchEnd) (offsets into
// LINE; an empty range when unknown) is kept in view: a line whose match
// ends within the first kLongestShownLine bytes shows its start; otherwise
// the start's first kShownHead bytes, ELLIPSIS, and the stretch from
// kShownLead bytes before the match on. Cuts never split a UTF-8 sequence.
std::string BoundedLineText(std::string_view line, size_t matchStart, size_t matchEnd,
                            std::string_view ellipsis);
constexpr size_t kShownHead = 1024;
constexpr size_t kShownLead = 256;

// Removes every byte of SET from TEXT in place (the text gets shorter).
void RemoveBytes(std::string& text, std::string_view set);

}  // namespace gleaner
