// The match lines of a binary file without holding the file in memory: the
// file goes through a binary window (core/binary/binary_window.h, which
// tells why the lines are the ones a single memory search over the whole
// text would give, and on which long lines they may not be), the same window
// the file list's count comes through (core/search/binary_count.h): with the
// same sizes, a text both read alike gets as many lines here (LIMIT allowing)
// as it has matches there.
//
// The whole-text rule: the first SIZE bytes of the file; a WordPerfect
// document (its first bytes FF "WPC") has 0x80 and 0xCF read as blanks;
// every byte of binaryChars is removed; RGrep from the start, then from the
// end of each match; a match no longer than maxMatchLen becomes a line of
// the match with up to kBinaryContext bytes of the text on each side, a
// longer one adds nothing; at most LIMIT lines.
//
// On top of the window's rules, the window always keeps kBinaryContext
// bytes before the next search's start, and a match whose trailing context
// is not yet all in the window is searched again once more of the file is
// in; neither changes which matches are found.
//
// Holes: when NUL is among the removed bytes, the holes of a sparse file
// (which read as NULs) are stepped over with SEEK_DATA instead of read; the
// text is the same, and a disk image of many gigabytes is listed at once.
//
// Memory: the window's and the listed lines.
//
// Failure: List returns false when a read fails (the lines listed so far
// stay in LINES); nothing else fails but allocation (std::bad_alloc).
// Not thread-safe: one lister per thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "core/binary/binary_window.h"
#include "core/results/match_lines.h"
#include "regex/ygrep.h"

namespace gleaner {

class BinaryLineLister {
 public:
  // The counter's block, so that a file's lines agree with its count on
  // long lines too.
  static constexpr size_t kDefaultBlockSize = BinaryWindow::kDefaultBlockSize;
  static constexpr size_t kMaxLineContext = BinaryWindow::kMaxLineContext;
  static constexpr size_t kLongestWholeLine = BinaryWindow::kLongestWholeLine;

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
  BinaryWindow window_;
};

}  // namespace gleaner
