#include "core/results/binary_lines.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <array>
#include <cstring>
#include <string>

#include "core/files/read_fully.h"
#include "regex/utf8.h"

namespace gleaner {
namespace {

// Bytes past a match end that the engine may look at ("$" before CR LF,
// "\>" before a multi-byte character), with room to spare.
constexpr size_t kLookahead = 64;
constexpr size_t kPreferredOverlap = size_t{64} << 10;
constexpr size_t kMaxOverlap = size_t{4} << 20;
constexpr int64_t kContext = kBinaryContext;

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

using DropTable = std::array<bool, 256>;

// Cleans LENGTH bytes in place as the whole text is cleaned; returns how
// many are left.
// Binary files are mostly NULs and other low bytes, so a branch per byte
// would mispredict all the time: each byte is stored, and kept or not by
// how far the end moves.
size_t CleanBlock(char* bytes, size_t length, bool wordPerfect, const DropTable& drop) {
  if (wordPerfect) {
    for (size_t i = 0; i < length; ++i) {
      const auto b = static_cast<unsigned char>(bytes[i]);
      if (b == 0x80 || b == 0xCF) bytes[i] = ' ';
    }
  }
  size_t kept = 0;
  for (size_t i = 0; i < length; ++i) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    bytes[kept] = static_cast<char>(b);
    kept += drop[b] ? 0 : 1;
  }
  return kept;
}

// Where the next bytes that are not a hole start at or after OFFSET (END
// when only a hole is left); OFFSET itself when the system cannot tell.
int64_t NextData(int fd, int64_t offset, int64_t end) {
  const off_t data = ::lseek(fd, static_cast<off_t>(offset), SEEK_DATA);
  if (data >= 0) return std::clamp<int64_t>(data, offset, end);
  return errno == ENXIO ? end : offset;
}

}  // namespace

// The part of the text held in the buffer: bytes [base, base + length), and
// the point where the next search starts. Offsets are offsets in the
// cleaned text, not in the file.
struct BinaryLineLister::Window {
  int64_t base = 0;
  size_t length = 0;
  int64_t resume = 0;
  bool onLongLine = false;  // the unfinished line outgrew longestWholeLine_
  int64_t end() const { return base + static_cast<int64_t>(length); }
};

BinaryLineLister::BinaryLineLister(size_t blockSize, size_t longestWholeLine)
    : blockSize_(std::max<size_t>(blockSize, 1)), longestWholeLine_(longestWholeLine) {}

void BinaryLineLister::Release(size_t small) {
  if (buffer_.capacity() > small) std::vector<char>().swap(buffer_);
}

bool BinaryLineLister::List(int fd, int64_t size, std::string_view binaryChars, int maxMatchLen,
                            int limit, RGrepBlock& block, std::vector<MatchLine>& lines) {
  if (size <= 0 || static_cast<int>(lines.size()) >= limit) return true;
  // The mark is looked for in the raw bytes, before anything is removed.
  char head[4];
  const ssize_t headLength = ReadFully(fd, head, static_cast<size_t>(std::min<int64_t>(size, 4)), 0);
  if (headLength < 0) return false;
  const bool wordPerfect = headLength == 4 && std::memcmp(head, "\xFF" "WPC", 4) == 0;
  DropTable drop{};
  for (char c : binaryChars) drop[static_cast<unsigned char>(c)] = true;

  const size_t overlap = OverlapFor(maxMatchLen, blockSize_);
  Window w;
  int64_t readOffset = 0;
  for (;;) {
    // A hole of a sparse file reads as NULs; when those are removed anyway,
    // it is stepped over instead of read (a disk image is mostly holes).
    if (drop[0] && readOffset < size) readOffset = NextData(fd, readOffset, size);
    if (readOffset < size) {
      const auto wanted = static_cast<size_t>(std::min<int64_t>(blockSize_, size - readOffset));
      if (buffer_.size() < w.length + wanted) buffer_.resize(w.length + wanted);
      char* into = buffer_.data() + w.length;
      const ssize_t n = ReadFully(fd, into, wanted, readOffset);
      if (n < 0) return false;
      if (n == 0) size = readOffset;  // the file shrank: what was read is the text
      w.length += CleanBlock(into, static_cast<size_t>(n), wordPerfect, drop);
      readOffset += n;
    }
    const bool atEnd = readOffset >= size;
    const int64_t decided = atEnd ? w.end() : DecidedLimit(w, overlap);
    if (!SearchWindow(w, decided, atEnd, maxMatchLen, limit, block, lines) || atEnd) return true;
    KeepUnfinishedLine(w);
  }
}

// Matches that start before the returned offset are decided by the window:
// up to its last line feed after the resume point; on an unfinished line,
// nothing until the line is longestWholeLine_ bytes long, then up to the
// overlap before the window's end (moved back to the start of a character).
int64_t BinaryLineLister::DecidedLimit(Window& w, size_t overlap) const {
  const char* text = buffer_.data();
  const size_t from = static_cast<size_t>(w.resume - w.base);
  if (const void* lastLf = memrchr(text + from, '\n', w.length - from)) {
    w.onLongLine = false;
    return w.base + (static_cast<const char*>(lastLf) - text) + 1;
  }
  if (!w.onLongLine && w.length - from < longestWholeLine_) return w.resume;
  w.onLongLine = true;
  int64_t limit = std::max(w.resume, w.end() - static_cast<int64_t>(overlap));
  for (int back = 0; back < 3 && limit > w.resume &&
                     rx::IsUtf8Continuation(static_cast<unsigned char>(text[limit - w.base]));
       ++back) {
    --limit;
  }
  return limit;
}

bool BinaryLineLister::SearchWindow(Window& w, int64_t limit, bool atEnd, int maxMatchLen,
                                    int lineLimit, RGrepBlock& block,
                                    std::vector<MatchLine>& lines) const {
  const char* text = buffer_.data();
  const std::string_view whole(text, w.length);
  const int64_t longest = std::max(maxMatchLen, 0);
  // The window's bytes moved since the last search: what the block remembers
  // about its text must not be taken for this one.
  block.cursor.reset();
  while (w.resume < limit && RGrep(whole, text + (w.resume - w.base), block) == 1) {
    const int64_t start = w.base + (block.matchStart - text);
    if (start >= limit) break;
    const int64_t stop = w.base + (block.matchEnd - text);
    const bool shown = stop - start <= longest;
    if (!atEnd) {
      const bool mayGrow = RunsIntoWindowEnd(w.end(), limit, stop) &&
                           w.end() - start < static_cast<int64_t>(longestWholeLine_);
      const bool contextCut = shown && stop + kContext > w.end();
      if (mayGrow || contextCut) {
        w.resume = start;  // the same match again, once more of the file is in
        return true;
      }
    }
    w.resume = stop;
    if (!shown) continue;
    const int64_t first = std::max({start - kContext, int64_t{0}, w.base});
    const int64_t last = std::min(stop + kContext, w.end());
    lines.push_back({std::string(), std::string(whole.substr(static_cast<size_t>(first - w.base),
                                                             static_cast<size_t>(last - first)))});
    if (static_cast<int>(lines.size()) >= lineLimit) return false;
  }
  w.resume = std::max(w.resume, limit);
  return true;
}

// Drops what is done, keeping the bytes from the resume point on, the
// kBinaryContext bytes before it for the next line's leading context, and
// the start of its line (at most kMaxLineContext bytes of it).
void BinaryLineLister::KeepUnfinishedLine(Window& w) {
  const char* text = buffer_.data();
  const int64_t contextFloor = std::max(w.base, w.resume - static_cast<int64_t>(kMaxLineContext));
  const auto floorAt = static_cast<size_t>(contextFloor - w.base);
  const auto resumeAt = static_cast<size_t>(w.resume - w.base);
  const void* lineBreak = memrchr(text + floorAt, '\n', resumeAt - floorAt);
  size_t keepFrom =
      lineBreak != nullptr ? static_cast<size_t>(static_cast<const char*>(lineBreak) - text) + 1 : floorAt;
  keepFrom = std::min(keepFrom, resumeAt - std::min(resumeAt, static_cast<size_t>(kContext)));
  std::memmove(buffer_.data(), text + keepFrom, w.length - keepFrom);
  w.base += static_cast<int64_t>(keepFrom);
  w.length -= keepFrom;
}

}  // namespace gleaner
