/*
 * Counts matches by handing the file to a BinaryWindow together with a Counting object that the
 * window calls back: Clean rewrites bytes in place without changing their number, and Take adds
 * one per call. The Counting object lives for a single Count, while the window stays for the next
 * file.
 */
#include "core/search/binary_count.h"

#include "core/binary/word_perfect.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace gleaner {
namespace {

// Binary files are mostly NULs and other low bytes, so a branch per byte
// mispredicts all the time: sixteen bytes at once, raised to at least 1.
void RaiseNuls(char* bytes, size_t length) {
  size_t i = 0;
#if defined(__SSE2__)
  const __m128i one = _mm_set1_epi8(1);
  // An unsigned maximum with 1 changes a 0 byte only, and the unaligned load and store accept any
  // address. Of 35 bytes, two rounds take 32 and the loop below the last 3.
  for (; i + 16 <= length; i += 16) {
    auto* at = reinterpret_cast<__m128i*>(bytes + i);
    _mm_storeu_si128(at, _mm_max_epu8(_mm_loadu_si128(at), one));
  }
#endif
  for (; i < length; ++i) {
    if (bytes[i] == '\0') bytes[i] = '\1';
  }
}

class Counting final : public BinaryWindow::User {
 public:
  explicit Counting(bool wordPerfect) : wordPerfect_(wordPerfect) {}

  size_t Clean(char* bytes, size_t length) override {
    SanitizeBinaryText(bytes, length, wordPerfect_);
    return length;
  }
  BinaryWindow::Answer Take(const BinaryWindow::Match&) override {
    ++count_;
    return BinaryWindow::Answer::Taken;
  }
  int64_t count() const { return count_; }

 private:
  bool wordPerfect_;
  int64_t count_ = 0;
};

}  // namespace

void SanitizeBinaryText(char* bytes, size_t length, bool wordPerfect) {
  RaiseNuls(bytes, length);
  if (wordPerfect) BlankWordPerfectMarks(bytes, length);
}

BinaryMatchCounter::BinaryMatchCounter(size_t blockSize, size_t longestWholeLine)
    : window_(blockSize, longestWholeLine) {}

int64_t BinaryMatchCounter::Count(int fd, int64_t size, std::string_view firstBytes,
                                  bool wordPerfect, int maxMatchLen, RGrepBlock& block) {
  BinaryWindow::Pass pass;
  pass.fd = fd;
  pass.size = size;
  pass.firstBytes = firstBytes;
  pass.maxMatchLen = maxMatchLen;
  pass.cancel = cancel_;
  Counting counting(wordPerfect);
  // Every outcome but Done gives -1, so a partial count is never returned.
  return window_.Search(pass, block, counting) == BinaryWindow::Outcome::Done ? counting.count() : -1;
}

}  // namespace gleaner
