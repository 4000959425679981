#include "core/files/read_fully.h"

#include <unistd.h>

#include <cerrno>

namespace gleaner {

ssize_t ReadFully(int fd, char* into, size_t length, int64_t offset) {
  size_t done = 0;
  while (done < length) {
    const ssize_t n = pread(fd, into + done, length - done, static_cast<off_t>(offset + done));
    if (n < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  return static_cast<ssize_t>(done);
}

}  // namespace gleaner
