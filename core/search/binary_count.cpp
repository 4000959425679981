#include "core/search/binary_count.h"
#include "core/files/read_fully.h"
#include "regex/utf8.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace gleaner {
namespace {

// Bytes past a match end that the engine may look at ("$" before CR LF,
// "\>" before a multi-byte character), with room to spare.
constexpr size_t kLookahead = 64;
constexpr size_t kPreferredOverlap = size_t{64} << 10;
constexpr size_t kMaxOverlap = size_t{4} << 20;

size_t OverlapFor(int maxMatchLen, size_t blockSize) {
  const size_t needed = static_cast<size_t>(std::max(maxMatchLen, 0)) + kLookahead;
  const size_t wanted = std::max(needed, std::min(kPreferredOverlap, blockSize));
  return std::min(wanted, kMaxOverlap);
}

// A match on a line still unfinished in the window (it ends past the limit,
// which a match before a line feed never does) and so close to the window's
// end that the rest of the file could make it longer.
bool RunsIntoWindowEnd(int64_t windowEnd, int64_t limit, int64_t stop) {
  return stop >= limit && stop > windowEnd - static_cast<int64_t>(kLookahead);
}

// Binary files are mostly NULs and other low bytes, so a branch per byte
// mispredicts all the time: sixteen bytes at once, raised to at least 1.
void RaiseNuls(char* bytes, size_t length) {
  size_t i = 0;
#if defined(__SSE2__)
  const __m128i one = _mm_set1_epi8(1);
  for (; i + 16 <= length; i += 16) {
    auto* at = reinterpret_cast<__m128i*>(bytes + i);
    _mm_storeu_si128(at, _mm_max_epu8(_mm_loadu_si128(at), one));
  }
#endif
  for (; i < length; ++i) {
    if (bytes[i] == '\0') bytes[i] = '\1';
  }
}

}  // namespace

void SanitizeBinaryText(char* bytes, size_t length, bool wordPerfect) {
  RaiseNuls(bytes, length);
  if (!wordPerfect) return;
  for (size_t i = 0; i < length; ++i) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    if (b == 0x80 || b == 0xCF) bytes[i] = ' ';
  }
}

// The part of the file held in the buffer: bytes [base, base + length), and
// the point where the next search starts. Offsets are file offsets.
struct BinaryMatchCounter::Window {
  int64_t base = 0;
  size_t length = 0;
  int64_t resume = 0;
  bool onLongLine = false;  // the unfinished line outgrew longestWholeLine_
  int64_t end() const { return base + static_cast<int64_t>(length); }
};

BinaryMatchCounter::BinaryMatchCounter(size_t blockSize, size_t longestWholeLine)
    : blockSize_(std::max<size_t>(blockSize, 1)), longestWholeLine_(longestWholeLine) {}

int64_t BinaryMatchCounter::Count(int fd, int64_t size, std::string_view firstBytes,
                                  bool wordPerfect, int maxMatchLen, RGrepBlock& block) {
  const size_t overlap = OverlapFor(maxMatchLen, blockSize_);
  firstBytes = firstBytes.substr(0, static_cast<size_t>(std::max<int64_t>(size, 0)));
  Window w;
  int64_t readOffset = 0;
  int64_t count = 0;

  // Appends LENGTH bytes, from FROM when given, else read from the file.
  auto append = [&](const char* from, size_t length) -> ssize_t {
    if (buffer_.size() < w.length + length) buffer_.resize(w.length + length);
    char* into = buffer_.data() + w.length;
    ssize_t n = static_cast<ssize_t>(length);
    if (from != nullptr) {
      std::memcpy(into, from, length);
    } else {
      n = ReadFully(fd, into, length, readOffset);
    }
    if (n > 0) {
      SanitizeBinaryText(into, static_cast<size_t>(n), wordPerfect);
      w.length += static_cast<size_t>(n);
      readOffset += n;
    }
    return n;
  };

  append(firstBytes.data(), firstBytes.size());
  for (;;) {
    if (cancel_ != nullptr && cancel_->load(std::memory_order_relaxed)) return -1;
    if (readOffset < size) {
      const auto wanted = static_cast<size_t>(std::min<int64_t>(blockSize_, size - readOffset));
      const ssize_t n = append(nullptr, wanted);
      if (n < 0) return -1;
      if (n == 0) size = readOffset;  // the file shrank: what was read is the text
    }
    const bool atEnd = readOffset >= size;
    const int64_t limit = atEnd ? w.end() : DecidedLimit(w, overlap);
    count += SearchWindow(w, limit, atEnd, maxMatchLen, block);
    if (atEnd) return count;
    KeepUnfinishedLine(w);
  }
}

// Matches that start before the returned offset are decided by the window:
// up to its last line feed after the resume point; on an unfinished line,
// nothing until the line is longestWholeLine_ bytes long, then up to the
// overlap before the window's end (moved back to the start of a character).
int64_t BinaryMatchCounter::DecidedLimit(Window& w, size_t overlap) const {
  const char* text = buffer_.data();
  const size_t from = static_cast<size_t>(w.resume - w.base);
  if (const void* lastLf = memrchr(text + from, '\n', w.length - from)) {
    w.onLongLine = false;
    return w.base + (static_cast<const char*>(lastLf) - text) + 1;
  }
  if (!w.onLongLine && w.length - from < longestWholeLine_) return w.resume;
  w.onLongLine = true;
  int64_t limit = w.end() - static_cast<int64_t>(overlap);
  for (int back = 0; back < 3 && limit > w.resume && rx::IsUtf8Continuation(static_cast<unsigned char>(text[limit - w.base])); ++back) {
    --limit;
  }
  return limit;
}

int64_t BinaryMatchCounter::SearchWindow(Window& w, int64_t limit, bool atEnd, int maxMatchLen,
                                         RGrepBlock& block) const {
  const char* text = buffer_.data();
  const std::string_view whole(text, w.length);
  int64_t count = 0;
  while (w.resume < limit && RGrep(whole, text + (w.resume - w.base), block) == 1) {
    const int64_t start = w.base + (block.matchStart - text);
    if (start >= limit) break;
    const int64_t stop = w.base + (block.matchEnd - text);
    if (!atEnd && RunsIntoWindowEnd(w.end(), limit, stop) && w.end() - start < static_cast<int64_t>(longestWholeLine_)) {
      w.resume = start;  // the same match again, once more of the file is in
      return count;
    }
    if (stop - start <= maxMatchLen) ++count;
    w.resume = stop;
  }
  w.resume = std::max(w.resume, limit);
  return count;
}

// Drops what is done, keeping the bytes from the resume point on and, for
// context, the start of their line (at most kMaxLineContext bytes of it).
void BinaryMatchCounter::KeepUnfinishedLine(Window& w) {
  const char* text = buffer_.data();
  const int64_t contextFloor = std::max(w.base, w.resume - static_cast<int64_t>(kMaxLineContext));
  const auto floorAt = static_cast<size_t>(contextFloor - w.base);
  const auto resumeAt = static_cast<size_t>(w.resume - w.base);
  const void* lineBreak = memrchr(text + floorAt, '\n', resumeAt - floorAt);
  const size_t keepFrom =
      lineBreak != nullptr ? static_cast<size_t>(static_cast<const char*>(lineBreak) - text) + 1 : floorAt;
  std::memmove(buffer_.data(), text + keepFrom, w.length - keepFrom);
  w.base += static_cast<int64_t>(keepFrom);
  w.length -= keepFrom;
}

}  // namespace gleaner
