#include "regex/block_reader.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace gleaner::rx {
namespace {

// Stands in for a descriptor while a source is read, so the checks for a
// stopped reader (fd_ < 0) hold for both.
constexpr int kFromSource = 0x7fffffff;

}  // namespace

BlockReader::BlockReader(size_t blockSize, size_t longestLine)
    : blockSize_(std::max<size_t>(blockSize, 1)), longestLine_(std::max(longestLine, blockSize_)) {}

void BlockReader::Start(int fd, int64_t knownSize) {
  if (capacity_ != blockSize_) {
    buf_ = std::make_unique_for_overwrite<char[]>(blockSize_);
    capacity_ = blockSize_;
  }
  fd_ = fd;
  source_ = nullptr;
  offset_ = 0;
  knownSize_ = knownSize;
  primed_ = false;
  dataLen_ = 0;
  regionEnd_ = 0;
  eof_ = knownSize == 0;
  failed_ = false;
  partial_ = false;
  tailUnscanned_ = false;
}

void BlockReader::Start(ByteSource& source) {
  Start(kFromSource);
  source_ = &source;
}

std::string_view BlockReader::Prime() {
  if (fd_ < 0 || eof_ || dataLen_ > 0) return {buf_.get(), dataLen_};
  ReadMore();
  primed_ = dataLen_ > 0;
  return {buf_.get(), dataLen_};
}

// Doubles the buffer, but never past the longest line and a block.
void BlockReader::Grow() {
  const size_t bigger = std::min(capacity_ * 2, longestLine_ + blockSize_);
  auto next = std::make_unique_for_overwrite<char[]>(bigger);
  std::memcpy(next.get(), buf_.get(), dataLen_);
  buf_ = std::move(next);
  capacity_ = bigger;
}

// Reads once into the free space; false at the end of the file or on error.
bool BlockReader::ReadMore() {
  if (dataLen_ == capacity_) Grow();
  while (true) {
    const ssize_t n = source_ != nullptr
                          ? source_->Read(buf_.get() + dataLen_, capacity_ - dataLen_)
                          : pread(fd_, buf_.get() + dataLen_, capacity_ - dataLen_, static_cast<off_t>(offset_));
    if (n > 0) {
      dataLen_ += static_cast<size_t>(n);
      offset_ += static_cast<uint64_t>(n);
      if (knownSize_ >= 0 && offset_ >= static_cast<uint64_t>(knownSize_)) eof_ = true;
      return true;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) failed_ = true;
    eof_ = true;
    return false;
  }
}

void BlockReader::DropBefore(size_t from) {
  const size_t tail = dataLen_ - from;
  if (tail > 0 && from > 0) std::memmove(buf_.get(), buf_.get() + from, tail);
  dataLen_ = tail;
  regionEnd_ = 0;
}

bool BlockReader::NextRegion() {
  if (fd_ < 0 || failed_) return false;
  if (partial_ && !SkipLine()) return false;
  DropBefore(regionEnd_);
  // A tail carried after a region ends after its last LF and holds none;
  // primed data, and what follows a long line's end, has not been looked at.
  size_t scanned = primed_ || tailUnscanned_ ? 0 : dataLen_;
  primed_ = false;
  tailUnscanned_ = false;
  while (true) {
    if (scanned < dataLen_) {
      const void* lf = memrchr(buf_.get() + scanned, '\n', dataLen_ - scanned);
      if (lf != nullptr) {
        regionEnd_ = static_cast<size_t>(static_cast<const char*>(lf) - buf_.get()) + 1;
        return true;
      }
      scanned = dataLen_;
    }
    if (dataLen_ >= longestLine_ && !eof_) {
      regionEnd_ = dataLen_;  // the first part of a line too long to hold
      partial_ = true;
      return true;
    }
    if (eof_ || !ReadMore()) break;
  }
  if (failed_) return false;
  regionEnd_ = dataLen_;  // the last line, without a line break
  return regionEnd_ > 0;
}

// The long line ends at the first LF from FROM on, if the data holds one.
bool BlockReader::EndLineAtFirstBreak(size_t from) {
  const void* lf = from < dataLen_ ? memchr(buf_.get() + from, '\n', dataLen_ - from) : nullptr;
  if (lf == nullptr) return false;
  regionEnd_ = static_cast<size_t>(static_cast<const char*>(lf) - buf_.get()) + 1;
  partial_ = false;
  tailUnscanned_ = true;
  return true;
}

bool BlockReader::NextLinePart(size_t keep) {
  if (!partial_) return !failed_;
  keep = std::min({keep, dataLen_, longestLine_ - std::min(longestLine_, blockSize_)});
  DropBefore(dataLen_ - keep);
  while (true) {
    const size_t before = dataLen_;
    if (eof_ || !ReadMore()) break;
    if (EndLineAtFirstBreak(before)) return true;
    if (dataLen_ >= longestLine_) {
      regionEnd_ = dataLen_;
      return true;
    }
  }
  partial_ = false;  // the file ended inside the line
  regionEnd_ = dataLen_;
  return !failed_;
}

bool BlockReader::SkipLine() {
  while (partial_) {
    DropBefore(dataLen_);
    if (eof_ || !ReadMore()) {
      partial_ = false;
      break;
    }
    EndLineAtFirstBreak(0);
  }
  return !failed_;
}

}  // namespace gleaner::rx
