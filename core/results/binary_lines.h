// The match lines of a binary file without holding the file in memory: the
// file is read in blocks into one reused window, and the lines are the ones
// a single memory search over the whole text would give.
//
// The whole-text rule: the first SIZE bytes of the file; a WordPerfect
// document (its first bytes FF "WPC") has 0x80 and 0xCF read as blanks;
// every byte of binaryChars is removed; RGrep from the start, then from the
// end of each match; a match no longer than maxMatchLen becomes a line of
// the match with up to kBinaryContext bytes of the text on each side, a
// longer one adds nothing; at most LIMIT lines.
//
// Why the window gives the whole text's lines: the byte map and the removal
// go byte by byte, so each block is cleaned on its own and the window holds
// a stretch of exactly the text the whole-file search would see. From there
// the window follows the binary match counter (binary_count.h): a match never
// holds a line feed, so a match that starts before the window's last line
// feed is decided by the window; the unfinished line after it is carried
// into the next window with the start of its line (up to kMaxLineContext
// bytes) so "^", "\<" and "&" see what they would see in the whole text; on
// a line longer than longestWholeLine, matches are decided up to an overlap
// (longer than maxMatchLen) before the window's end, and a match running
// into the window's end is searched again with more of the file. On top of
// that, the carried part always keeps kBinaryContext bytes before the next
// search's start, and a match whose trailing context is not yet all in the
// window is searched again once more of the file is in.
// So the lines are exact for every file whose lines (between line feeds,
// after the removal) are shorter than longestWholeLine, and on longer lines
// for every match spanning less than the overlap and every "&" pair closer
// than kMaxLineContext.
//
// Holes: when NUL is among the removed bytes, the holes of a sparse file
// (which read as NULs) are stepped over with SEEK_DATA instead of read; the
// text is the same, and a disk image of many gigabytes is listed at once.
//
// Memory: the block, the longest whole line, the overlap, the line context
// and the listed lines: about 9 MiB at most with the defaults, whatever the
// file size.
//
// Failure: List returns false when a read fails (the lines listed so far
// stay in LINES); nothing else fails but allocation (std::bad_alloc).
// Not thread-safe: one lister per thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "core/results/match_lines.h"
#include "regex/ygrep.h"

namespace gleaner {

class BinaryLineLister {
 public:
  static constexpr size_t kDefaultBlockSize = size_t{4} << 20;
  static constexpr size_t kMaxLineContext = size_t{64} << 10;
  static constexpr size_t kLongestWholeLine = size_t{4} << 20;

  // Tests pass small sizes to put block edges and long lines everywhere.
  explicit BinaryLineLister(size_t blockSize = kDefaultBlockSize,
                            size_t longestWholeLine = kLongestWholeLine);

  // Appends to LINES the match lines of BLOCK's compiled pattern in the
  // first SIZE bytes of FD (read with pread) until LINES holds LIMIT lines.
  bool List(int fd, int64_t size, std::string_view binaryChars, int maxMatchLen, int limit,
            RGrepBlock& block, std::vector<MatchLine>& lines);

  // Gives back the window's memory when it grew past SMALL bytes.
  void Release(size_t small);

 private:
  struct Window;
  int64_t DecidedLimit(Window& w, size_t overlap) const;
  // False when LINES reached LIMIT.
  bool SearchWindow(Window& w, int64_t limit, bool atEnd, int maxMatchLen, int lineLimit,
                    RGrepBlock& block, std::vector<MatchLine>& lines) const;
  void KeepUnfinishedLine(Window& w);

  size_t blockSize_;
  size_t longestWholeLine_;
  std::vector<char> buffer_;
};

}  // namespace gleaner
