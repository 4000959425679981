/*
 * Fills a buffer by repeated pread calls, and reads a file's start into a string whose size
 * doubles until the file ends or the limit is passed.
 */
#include "core/files/read_fully.h"

#include <unistd.h>

#include <algorithm>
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

bool ReadPrefix(int fd, int64_t limit, std::string& bytes, bool* more) {
  constexpr size_t kFirstBlock = size_t{64} << 10;
  bytes.clear();
  if (more != nullptr) *more = false;
  const size_t wanted = limit < 0 ? 0 : static_cast<size_t>(limit);
  size_t done = 0;
  // With a limit of 100000 the buffer is 65536 bytes, then 100001; filling that last byte sets
  // *more, and the result is cut back to 100000.
  for (;;) {
    // One byte past the limit is asked for, to know whether the file goes on.
    const size_t room = std::min(std::max(bytes.size() * 2, kFirstBlock), wanted + 1);
    if (room > bytes.size()) bytes.resize(room);
    const ssize_t got = ReadFully(fd, bytes.data() + done, bytes.size() - done, static_cast<int64_t>(done));
    if (got < 0) {
      // Freeing the string may change errno, so it is kept across the swap.
      const int error = errno;
      std::string().swap(bytes);
      errno = error;
      return false;
    }
    done += static_cast<size_t>(got);
    // A buffer left partly unfilled means the file has ended.
    if (done < bytes.size() || done > wanted) break;
  }
  if (done > wanted) {
    if (more != nullptr) *more = true;
    done = wanted;
  }
  bytes.resize(done);
  return true;
}

}  // namespace gleaner
