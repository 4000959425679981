#include "regex/block_reader.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace gleaner::rx {

BlockReader::BlockReader(size_t blockSize) : blockSize_(std::max<size_t>(blockSize, 1)) {}

void BlockReader::Start(int fd, int64_t knownSize) {
  if (capacity_ != blockSize_) {
    buf_ = std::make_unique_for_overwrite<char[]>(blockSize_);
    capacity_ = blockSize_;
  }
  fd_ = fd;
  offset_ = 0;
  knownSize_ = knownSize;
  primed_ = false;
  dataLen_ = 0;
  regionEnd_ = 0;
  eof_ = knownSize == 0;
  failed_ = false;
}

std::string_view BlockReader::Prime() {
  if (fd_ < 0 || eof_ || dataLen_ > 0) return {buf_.get(), dataLen_};
  ReadMore();
  primed_ = dataLen_ > 0;
  return {buf_.get(), dataLen_};
}

void BlockReader::Grow() {
  const size_t bigger = capacity_ * 2;
  auto next = std::make_unique_for_overwrite<char[]>(bigger);
  std::memcpy(next.get(), buf_.get(), dataLen_);
  buf_ = std::move(next);
  capacity_ = bigger;
}

// Reads once into the free space; false at the end of the file or on error.
bool BlockReader::ReadMore() {
  if (dataLen_ == capacity_) Grow();
  while (true) {
    const ssize_t n = pread(fd_, buf_.get() + dataLen_, capacity_ - dataLen_, static_cast<off_t>(offset_));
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

bool BlockReader::NextRegion() {
  if (fd_ < 0 || failed_) return false;
  const size_t tail = dataLen_ - regionEnd_;
  if (tail > 0) std::memmove(buf_.get(), buf_.get() + regionEnd_, tail);
  dataLen_ = tail;
  regionEnd_ = 0;
  // The carried tail holds no LF; primed data has not been looked at yet.
  size_t scanned = primed_ ? 0 : dataLen_;
  primed_ = false;
  while (true) {
    if (scanned < dataLen_) {
      const void* lf = memrchr(buf_.get() + scanned, '\n', dataLen_ - scanned);
      if (lf != nullptr) {
        regionEnd_ = static_cast<size_t>(static_cast<const char*>(lf) - buf_.get()) + 1;
        return true;
      }
      scanned = dataLen_;
    }
    if (eof_ || !ReadMore()) break;
  }
  if (failed_) return false;
  regionEnd_ = dataLen_;  // the last line, without a line break
  return regionEnd_ > 0;
}

}  // namespace gleaner::rx
