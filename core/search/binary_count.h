// Counts the memory-search matches of a binary file without holding the file
// in memory: the file goes through a binary window (core/binary/
// binary_window.h, which tells why the count is the one a single search over
// the whole file would give, and on which long lines it may not be), the
// same window the match list's lines come through (core/results/
// binary_lines.h): with the same sizes, a text both read alike gets as many
// lines there as it has matches here.
//
// The whole-file rule: NUL bytes read as byte 1 (and, for a WordPerfect
// document, bytes 0x80 and 0xCF as blanks); RGrep from the start, then from
// the end of each match; a match longer than maxMatchLen adds nothing but
// the next search still starts at its end.
//
// Memory: the window's, reused from file to file.
//
// Failure: Count returns -1 when a read fails, and when the cancel flag
// (SetCancel) is found set between two blocks; nothing else can fail.
// Not thread-safe: one counter per thread.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/binary/binary_window.h"
#include "regex/ygrep.h"

namespace gleaner {

class BinaryMatchCounter {
 public:
  static constexpr size_t kDefaultBlockSize = BinaryWindow::kDefaultBlockSize;
  static constexpr size_t kMaxLineContext = BinaryWindow::kMaxLineContext;
  static constexpr size_t kLongestWholeLine = BinaryWindow::kLongestWholeLine;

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
  BinaryWindow window_;
  const std::atomic<bool>* cancel_ = nullptr;
};

// Reads bytes the way the memory search sees them, in place.
void SanitizeBinaryText(char* bytes, size_t length, bool wordPerfect);

}  // namespace gleaner
