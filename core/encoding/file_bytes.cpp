/*
 * Serves reads first by copying from the held bytes, then from the descriptor, with one file
 * offset, at_, running through both.
 */
#include "core/encoding/file_bytes.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "core/files/read_fully.h"

namespace gleaner {

ssize_t FileBytes::Read(char* buf, size_t capacity) {
  const auto held = static_cast<int64_t>(held_.size());
  if (at_ < held) {
    // A read that crosses the end of the held bytes comes back short.
    const size_t n = std::min(capacity, static_cast<size_t>(held - at_));
    std::memcpy(buf, held_.data() + at_, n);
    at_ += static_cast<int64_t>(n);
    return static_cast<ssize_t>(n);
  }
  if (heldIsWhole_) return 0;
  const ssize_t got = ReadFully(fd_, buf, capacity, at_);
  if (got < 0) error_ = errno;
  if (got > 0) at_ += got;
  return got;
}

}  // namespace gleaner
