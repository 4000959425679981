#include "platform/extract/member_in_memory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "platform/extract/extract_folder.h"

namespace gleaner {

MemberInMemory::~MemberInMemory() {
  if (fd_ >= 0) close(fd_);
}

bool MemberInMemory::Start() {
  if (fd_ < 0) fd_ = memfd_create("gleaner-member", MFD_CLOEXEC);
  size_ = 0;
  return fd_ >= 0;
}

// Emptying the file for every member would give all its pages back and
// take them again for the next (most of the kernel's time in a run over
// many small members): the bytes are written over, and the file is cut
// to the member's end only where an earlier member ran past it, since the
// per-file search reads whole blocks, not only up to the size it is told.
int MemberInMemory::Finish() {
  if (length_ == size_) return 0;
  if (ftruncate(fd_, static_cast<off_t>(size_)) != 0) return errno;
  length_ = size_;
  return 0;
}

int MemberInMemory::Write(const char* data, size_t size) {
  while (size > 0) {
    const ssize_t n = pwrite(fd_, data, size, static_cast<off_t>(size_));
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    data += n;
    size -= static_cast<size_t>(n);
    size_ += static_cast<uint64_t>(n);
  }
  length_ = std::max(length_, size_);
  return 0;
}

int MemberInMemory::CopyTo(PartFile& part) {
  constexpr size_t kChunk = 64 * 1024;
  std::vector<char> buffer(kChunk);
  for (uint64_t at = 0; at < size_;) {
    const ssize_t got = pread(fd_, buffer.data(), buffer.size(), static_cast<off_t>(at));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return got < 0 ? errno : EIO;
    if (const int error = part.Write(buffer.data(), static_cast<size_t>(got))) return error;
    at += static_cast<uint64_t>(got);
  }
  return 0;
}

}  // namespace gleaner
