// Counts the memory-search matches of a binary file without holding the file
// in memory: the file is read in blocks into one reused window, and the
// result is the count a single search over the whole file would give.
//
// The whole-file rule: NUL bytes read as byte 1 (and, for a WordPerfect
// document, bytes 0x80 and 0xCF as blanks); RGrep from the start, then from
// the end of each match; a match longer than maxMatchLen adds nothing but
// the next search still starts at its end.
//
// Why block results equal whole-file results: a match never holds a line
// feed, so a match that starts before the window's last line feed is decided
// by the window alone. The unfinished line after it is carried into the next
// window together with the start of its line (up to kMaxLineContext bytes),
// so "^", "\<" and "&" see what they would see in the whole file. A line is
// held whole until it is kLongestWholeLine long; only on a longer line are
// matches decided before the line ends: up to an overlap (at least 64 KiB
// and longer than maxMatchLen) before the window's end, a match that runs
// into the window's end being searched again with more of the file. So the
// counts are exact for every file whose lines are shorter than 4 MiB (short
// of an "&" pair farther apart than kMaxLineContext), and on longer lines for
// every match, and every "&" pair, that spans less than the overlap.
//
// Memory: the block, the longest whole line, the overlap and the line
// context: about 6 MiB at most with the defaults, whatever the file size;
// reused from file to file.
//
// Failure: Count returns -1 when a read fails, and when the cancel flag
// (SetCancel) is found set between two blocks; nothing else can fail.
// Not thread-safe: one counter per thread.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "regex/ygrep.h"

namespace gleaner {

class BinaryMatchCounter {
 public:
  static constexpr size_t kDefaultBlockSize = size_t{256} << 10;
  static constexpr size_t kMaxLineContext = size_t{64} << 10;
  static constexpr size_t kLongestWholeLine = size_t{4} << 20;

  // Tests pass small sizes to put block edges and long lines everywhere.
  explicit BinaryMatchCounter(size_t blockSize = kDefaultBlockSize,
                              size_t longestWholeLine = kLongestWholeLine);

  // Counts the matches of BLOCK's compiled pattern in the first SIZE bytes
  // of FD (read with pread; the descriptor's offset is left alone).
  // FIRSTBYTES are the file's first bytes as already read (at most SIZE);
  // they are not read again.
  int64_t Count(int fd, int64_t size, std::string_view firstBytes, bool wordPerfect,
                int maxMatchLen, RGrepBlock& block);
  // A flag, set from any thread, that ends a count at its next block; null
  // (the default) for none. It must outlive the counts.
  void SetCancel(const std::atomic<bool>* cancel) { cancel_ = cancel; }

 private:
  struct Window;
  int64_t DecidedLimit(Window& w, size_t overlap) const;
  int64_t SearchWindow(Window& w, int64_t limit, bool atEnd, int maxMatchLen, RGrepBlock& block) const;
  void KeepUnfinishedLine(Window& w);

  size_t blockSize_;
  size_t longestWholeLine_;
  std::vector<char> buffer_;
  const std::atomic<bool>* cancel_ = nullptr;
};

// Reads bytes the way the memory search sees them, in place.
void SanitizeBinaryText(char* bytes, size_t length, bool wordPerfect);

}  // namespace gleaner
