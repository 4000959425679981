#include "core/binary/binary_window.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "core/files/read_fully.h"
#include "regex/utf8.h"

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

// Where the next bytes that are not a hole start at or after OFFSET (END
// when only a hole is left); OFFSET itself when the system cannot tell.
int64_t NextData(int fd, int64_t offset, int64_t end) {
  const off_t data = ::lseek(fd, static_cast<off_t>(offset), SEEK_DATA);
  if (data >= 0) return std::clamp<int64_t>(data, offset, end);
  return errno == ENXIO ? end : offset;
}

}  // namespace

// The part of the cleaned text held in the buffer: bytes [base, base +
// length), from buffer_[front] on; the point where the next search starts;
// and the limit the window reached so far, before which a match is searched
// again only because it may grow or because a user asked.
struct BinaryWindow::Span {
  size_t front = 0;
  int64_t base = 0;
  size_t length = 0;
  int64_t resume = 0;
  int64_t decided = 0;
  bool onLongLine = false;  // the unfinished line outgrew longestWholeLine_
  int64_t end() const { return base + static_cast<int64_t>(length); }
};

char* BinaryWindow::Bytes(const Span& s) { return buffer_.data() + s.front; }
const char* BinaryWindow::Text(const Span& s) const { return buffer_.data() + s.front; }

BinaryWindow::BinaryWindow(size_t blockSize, size_t longestWholeLine)
    : blockSize_(std::max<size_t>(blockSize, 1)), longestWholeLine_(longestWholeLine) {}

void BinaryWindow::Release(size_t small) {
  if (buffer_.capacity() > small) std::vector<char>().swap(buffer_);
}

BinaryWindow::Outcome BinaryWindow::Search(const Pass& pass, RGrepBlock& block, User& user) {
  const size_t overlap = OverlapFor(pass.maxMatchLen, blockSize_);
  int64_t size = std::max<int64_t>(pass.size, 0);
  Span s;
  int64_t readOffset = 0;
  for (;;) {
    if (pass.cancel != nullptr && pass.cancel->load(std::memory_order_relaxed)) return Outcome::Cancelled;
    if (pass.skipHoles && readOffset < size) readOffset = NextData(pass.fd, readOffset, size);
    if (readOffset < size) {
      const ssize_t got = ReadBlock(s, pass, readOffset, size);
      if (got < 0) return Outcome::ReadFailed;
      if (got == 0) size = readOffset;  // the file shrank: what was read is the text
      s.length += user.Clean(Bytes(s) + s.length, static_cast<size_t>(got));
      readOffset += got;
    }
    const bool atEnd = readOffset >= size;
    const int64_t limit = atEnd ? s.end() : DecidedLimit(s, overlap);
    if (!SearchSpan(s, limit, atEnd, pass.maxMatchLen, block, user)) return Outcome::Stopped;
    if (atEnd) return Outcome::Done;
    KeepUnfinishedLine(s, pass.leadingContext, readOffset);
  }
}

// Reads the file's bytes from READOFFSET up to the next multiple of the
// block (or SIZE) in after the window's, taking those FIRSTBYTES has from
// there; returns their count, or -1. Up to a multiple of the block, so that
// every user's windows end at the same places, whatever it stepped over or
// was handed.
ssize_t BinaryWindow::ReadBlock(Span& s, const Pass& pass, int64_t readOffset, int64_t size) {
  const auto blockSize = static_cast<int64_t>(blockSize_);
  const int64_t until = std::min(size, (readOffset / blockSize + 1) * blockSize);
  const auto wanted = static_cast<size_t>(until - readOffset);
  if (buffer_.size() < kPage + s.length + wanted) buffer_.resize(kPage + s.length + wanted);
  if (s.length == 0) s.front = FrontFor(readOffset, 0);
  char* into = Bytes(s) + s.length;
  size_t got = 0;
  const auto held = static_cast<int64_t>(std::min<size_t>(pass.firstBytes.size(), static_cast<size_t>(size)));
  if (readOffset < held) {
    got = std::min(wanted, static_cast<size_t>(held - readOffset));
    std::memcpy(into, pass.firstBytes.data() + readOffset, got);
  }
  if (got == wanted) return static_cast<ssize_t>(got);
  const ssize_t n = ReadFully(pass.fd, into + got, wanted - got, readOffset + static_cast<int64_t>(got));
  return n < 0 ? -1 : static_cast<ssize_t>(got) + n;
}

// Where in the buffer a window of LENGTH bytes starts so that the read
// appended to it lands half a page away from READOFFSET's place in the
// file's page. The kernel's copy is slowest when its destination lies a few
// bytes past the source's place (four times slower on some processors) or
// in the same place (the loads wait on the stores of the same page offset),
// and the window's length would otherwise put it anywhere.
size_t BinaryWindow::FrontFor(int64_t readOffset, size_t length) const {
  const auto at = reinterpret_cast<uintptr_t>(buffer_.data()) + length;
  return (static_cast<size_t>(readOffset) % kPage + kPage / 2 + kPage - at % kPage) % kPage;
}

// Matches that start before the returned offset are decided by the window:
// up to its last line feed; on an unfinished line, nothing until the line is
// longestWholeLine_ bytes long, then up to the overlap before the window's
// end (moved back to the start of a character), never below the resume
// point. The line feed is looked for after the decided point, so a match a
// user searches again leaves the limits where they would have been.
int64_t BinaryWindow::DecidedLimit(Span& s, size_t overlap) const {
  const char* text = Text(s);
  const int64_t lookFrom = std::max(s.resume, s.decided);
  const auto from = static_cast<size_t>(lookFrom - s.base);
  if (const void* lastLf = memrchr(text + from, '\n', s.length - from)) {
    s.onLongLine = false;
    s.decided = s.base + (static_cast<const char*>(lastLf) - text) + 1;
    return s.decided;
  }
  if (!s.onLongLine && s.length - from < longestWholeLine_) return lookFrom;
  s.onLongLine = true;
  int64_t limit = std::max(s.resume, s.end() - static_cast<int64_t>(overlap));
  for (int back = 0; back < 3 && limit > s.resume &&
                     rx::IsUtf8Continuation(static_cast<unsigned char>(text[limit - s.base]));
       ++back) {
    --limit;
  }
  s.decided = std::max(s.decided, limit);
  return limit;
}

bool BinaryWindow::SearchSpan(Span& s, int64_t limit, bool atEnd, int maxMatchLen, RGrepBlock& block,
                              User& user) const {
  const char* text = Text(s);
  const std::string_view whole(text, s.length);
  // The window's bytes moved since the last search: what the block remembers
  // about its text must not be taken for this one.
  block.cursor.reset();
  while (s.resume < limit && RGrep(whole, text + (s.resume - s.base), block) == 1) {
    const int64_t start = s.base + (block.matchStart - text);
    if (start >= limit) break;
    const int64_t stop = s.base + (block.matchEnd - text);
    if (!atEnd && RunsIntoWindowEnd(s.end(), limit, stop) &&
        s.end() - start < static_cast<int64_t>(longestWholeLine_)) {
      s.resume = start;  // the same match again, once more of the file is in
      return true;
    }
    if (stop - start <= maxMatchLen) {
      const Answer answer = user.Take(Match{whole, s.base, start, stop, atEnd});
      if (answer == Answer::Stop) return false;
      if (answer == Answer::SearchAgain && !atEnd) {
        s.resume = start;
        return true;
      }
    }
    s.resume = stop;
  }
  s.resume = std::max(s.resume, limit);
  return true;
}

// Drops what is done, keeping the bytes from the resume point on, at least
// LEADINGCONTEXT bytes before it, and the start of its line (at most
// kMaxLineContext bytes of it); they move to where the next read, at
// READOFFSET, lands best.
void BinaryWindow::KeepUnfinishedLine(Span& s, size_t leadingContext, int64_t readOffset) {
  const char* text = Bytes(s);
  const int64_t contextFloor = std::max(s.base, s.resume - static_cast<int64_t>(kMaxLineContext));
  const auto floorAt = static_cast<size_t>(contextFloor - s.base);
  const auto resumeAt = static_cast<size_t>(s.resume - s.base);
  const void* lineBreak = memrchr(text + floorAt, '\n', resumeAt - floorAt);
  size_t keepFrom =
      lineBreak != nullptr ? static_cast<size_t>(static_cast<const char*>(lineBreak) - text) + 1 : floorAt;
  keepFrom = std::min(keepFrom, resumeAt - std::min(resumeAt, leadingContext));
  const size_t kept = s.length - keepFrom;
  const size_t front = FrontFor(readOffset, kept);
  std::memmove(buffer_.data() + front, text + keepFrom, kept);
  s.front = front;
  s.base += static_cast<int64_t>(keepFrom);
  s.length = kept;
}

}  // namespace gleaner
