// The memory search over a binary file without holding the file in memory:
// the file is read in blocks into one reused window, and every match is
// decided as one search over the whole text would decide it. The binary
// match counter (core/search/binary_count.h) and the binary line lister
// (core/results/binary_lines.h) are its users; what differs between them
// is given by the user: how a block is cleaned, how many bytes before the
// next search's start stay in the window, and what is done with a match.
//
// The whole-text rule: the first SIZE bytes of the file, each block cleaned
// by the user; RGrep from the start, then from the end of each match; a
// match longer than maxMatchLen is passed over (the next search still starts
// at its end), every other one is handed to the user, in the text's order.
//
// Why block results equal whole-text results: the cleaning goes byte by byte
// (a map, or a removal), so each block is cleaned on its own and the window
// holds a stretch of exactly the text the whole-file search would see. A
// match never holds a line feed, so a match that starts before the window's
// last line feed is decided by the window alone. The unfinished line after
// it is carried into the next window together with the start of its line
// (up to kMaxLineContext bytes), so "^", "\<" and "&" see what they would see
// in the whole text. A line is held whole until it is longestWholeLine long;
// only on a longer line are matches decided before the line ends: up to an
// overlap (at least 64 KiB, or the block when smaller, and longer than
// maxMatchLen) before the window's end, a match that runs into the window's
// end being searched again with more of the file. So the results are exact
// for every file whose lines are shorter than longestWholeLine (short of an
// "&" pair farther apart than kMaxLineContext), and on longer lines for
// every match, and every "&" pair, that spans less than the overlap.
//
// The same matches for every user: the window's ends fall at the multiples
// of the block size in the file (or at its end), even after a hole stepped
// over or first bytes handed over, and the limits up to which matches are
// decided depend on the text and on those ends alone, never on what a user
// keeps or has searched again. So two users over the same cleaned text with
// the same sizes are handed the same matches, beyond the exact cases too;
// the one exception is an "&" pair farther apart than kMaxLineContext, which
// a match searched again for a user (in a window that starts later) may
// miss.
//
// Memory: the block, the longest whole line, the overlap and the line
// context, a few MiB at most with the defaults, whatever the file size; the
// buffer is reused from search to search.
//
// Failure: Search says ReadFailed when a read fails and Cancelled when the
// cancel flag is found set before a block; the matches handed over until
// then stay handed over. Nothing else fails but allocation (std::bad_alloc).
// Not thread-safe: one window per thread.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "regex/ygrep.h"

namespace gleaner {

class BinaryWindow {
 public:
  static constexpr size_t kDefaultBlockSize = size_t{256} << 10;
  static constexpr size_t kMaxLineContext = size_t{64} << 10;
  static constexpr size_t kLongestWholeLine = size_t{4} << 20;

  // A match no longer than maxMatchLen: [start, stop) of the cleaned text,
  // held by WINDOW, the cleaned text's bytes from BASE on. Offsets count
  // cleaned bytes, not the file's.
  struct Match {
    std::string_view window;
    int64_t base = 0;
    int64_t start = 0;
    int64_t stop = 0;
    bool windowHoldsEnd = false;  // the window reaches the text's end
  };

  // What the user does with a match: takes it; has it handed over again
  // once more of the file is in (only for a reason more of the file ends,
  // and never once the window holds the text's end, where it counts as
  // taken); or ends the search.
  enum class Answer { Taken, SearchAgain, Stop };

  class User {
   public:
    // Cleans LENGTH bytes just read, in place, as the whole text is cleaned;
    // returns how many are left (at the front).
    virtual size_t Clean(char* bytes, size_t length) = 0;
    virtual Answer Take(const Match& match) = 0;

   protected:
    ~User() = default;
  };

  struct Pass {
    int fd = -1;                  // read with pread; its offset is left alone
    int64_t size = 0;             // how many bytes of FD are the text
    std::string_view firstBytes;  // FD's first bytes as already read: not read again
    int maxMatchLen = 0;
    size_t leadingContext = 0;    // bytes kept before the next search's start, at least
    // Steps over the holes of a sparse file (SEEK_DATA) instead of reading
    // them: right only when the cleaning removes NUL, which holes read as.
    bool skipHoles = false;
    const std::atomic<bool>* cancel = nullptr;  // looked at before each block
  };

  enum class Outcome { Done, Stopped, ReadFailed, Cancelled };

  // Tests pass small sizes to put block edges and long lines everywhere.
  explicit BinaryWindow(size_t blockSize = kDefaultBlockSize, size_t longestWholeLine = kLongestWholeLine);

  // Hands USER every match of BLOCK's compiled pattern in PASS's text, in
  // order. The file shrinking under the search makes what was read the text.
  Outcome Search(const Pass& pass, RGrepBlock& block, User& user);

  // Gives back the window's memory when it grew past SMALL bytes.
  void Release(size_t small);

 private:
  static constexpr size_t kPage = 4096;
  struct Span;
  char* Bytes(const Span& s);
  const char* Text(const Span& s) const;
  ssize_t ReadBlock(Span& s, const Pass& pass, int64_t readOffset, int64_t size);
  size_t FrontFor(int64_t readOffset, size_t length) const;
  int64_t DecidedLimit(Span& s, size_t overlap) const;
  // False when the user ended the search.
  bool SearchSpan(Span& s, int64_t limit, bool atEnd, int maxMatchLen, RGrepBlock& block, User& user) const;
  void KeepUnfinishedLine(Span& s, size_t leadingContext, int64_t readOffset);

  size_t blockSize_;
  size_t longestWholeLine_;
  std::vector<char> buffer_;
};

}  // namespace gleaner
