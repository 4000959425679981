// A file search that reads a file itself and reports its matching lines.
//
// The object form of the library's file search (SCompileRGrep .. SFileClose
// wrap one process-wide instance). Each FileSearch owns its compiled pattern
// and its read buffer and reuses both from file to file, so searching many
// files costs one compile and no allocation per file.
//
// Contract: the file is read in large blocks (64 KiB unless the
// constructor says otherwise), each searched as a whole: literal needles
// (literal_scanner.h) or RE2's DFA find the lines, never one call per line.
// Memory stays under the longest line held whole (4 MiB unless the
// constructor says otherwise) and a block, whatever the file holds. A longer
// line is searched a part at a time, each part overlapping the one before
// by a quarter of the longest line (1 MiB): its count is exact for every
// match shorter than that (a line whose only match is longer, or whose '&'
// operands match only across a part's edge, may count as not matching).
// Lines end at LF; a CR before the LF is not part of the line's text; a
// last line without a line break counts. A read error ends the file:
// counting returns -1, line mode returns no further line.
//
// Thread safety: one FileSearch per thread; distinct objects are independent.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "regex/encoding.h"

namespace gleaner::rx {

class ByteSource;

class FileSearch {
 public:
  static constexpr size_t kDefaultBlockSize = size_t{64} << 10;
  static constexpr size_t kDefaultLongestLine = size_t{4} << 20;

  // BLOCKSIZE is the read size and LONGESTLINE the longest line held whole;
  // tests pass small ones to cut lines across blocks and parts.
  explicit FileSearch(size_t blockSize = kDefaultBlockSize, size_t longestLine = kDefaultLongestLine);
  ~FileSearch();
  FileSearch(const FileSearch&) = delete;
  FileSearch& operator=(const FileSearch&) = delete;

  // Compiles PATTERN (the syntax of ygrep.h) with the case flag (-1
  // case-sensitive, 0 folding). A repeated call with the same pattern and
  // flag reuses what was compiled. Returns false for an invalid pattern and
  // puts the reason into *error when given; the search then finds nothing.
  bool Compile(std::string_view pattern, int32_t caseFlag, std::string* error = nullptr);
  // The same for text in UTF-8 whatever the locale's code set: text the
  // program decoded itself is UTF-8 in every locale.
  bool CompileUtf8(std::string_view pattern, int32_t caseFlag, std::string* error = nullptr);

  // Counting mode on an already open file: reads FD from offset 0 (pread,
  // the descriptor's offset is left alone) and returns the number of lines
  // that hold a match, or -1 when a read fails. Stops looking at a line once
  // it matched.
  // KNOWNSIZE, when not negative, is the file's size from fstat: the read
  // that would only report the end of the file is then not made.
  int64_t CountMatchingLines(int fd, int64_t knownSize = -1);
  // The same count over the bytes of SOURCE (a file seen through a decoder).
  int64_t CountMatchingLines(ByteSource& source);

  // Starts a count on FD like CountMatchingLines and returns the first block
  // read (up to the block size; empty for an empty file or a read error), so
  // the caller can look at the first bytes without a read of its own. The
  // view stays valid until CountRemainingLines. Finish with
  // CountRemainingLines, or simply start the next file.
  std::string_view BeginCount(int fd, int64_t knownSize = -1);
  // True when the last read of the file begun by BeginCount failed.
  bool ReadFailed() const;

  // Line mode: open PATH, then take the matching lines one by one as
  // "N:text\r\n"; the view stays valid until the next call. N is always the
  // line's number; for a line longer than the longest line held whole, text
  // is only its first 64 KiB, or the longest line if shorter (cut before a
  // character that would not fit whole). Close returns
  // the number of lines returned and closes the file.
  bool Open(const std::string& path);
  // The same on a file the caller opened: FD becomes the search's, closed by
  // Close (also when FD is -1, which finds nothing and returns false).
  bool Open(int fd);
  // Line mode on the bytes of SOURCE (not owned; it must outlive the
  // listing, which Close ends), as if they were a file's.
  bool Open(ByteSource& source);
  bool NextMatchingLine(std::string_view& line);
  int64_t Close();

  // Counting mode on the file opened by Open or begun by BeginCount: the
  // number of matching lines not yet returned, or -1 when a read fails.
  // Close still closes a file opened by Open.
  int64_t CountRemainingLines();

 private:
  bool CompileIn(std::string_view pattern, int32_t caseFlag, std::string* error, Encoding encoding);
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace gleaner::rx
