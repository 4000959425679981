/*
 * Changes an open file's bytes in a fixed order (reserve, write, cut, flush), stopping at the
 * first step that fails.
 */
#include "core/files/file_in_place.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "core/files/checked_write.h"

namespace gleaner {

int ReserveGrowth(int fd, int64_t oldSize, int64_t newSize) {
  if (newSize <= oldSize) return 0;
  int reserved = 0;
  do {
    reserved = fallocate(fd, FALLOC_FL_KEEP_SIZE, oldSize, newSize - oldSize) == 0 ? 0 : errno;
  } while (reserved == EINTR);
  // A file system that cannot reserve is written all the same: the
  // checked writes then tell a full disk.
  return reserved == EOPNOTSUPP || reserved == ENOSYS ? 0 : reserved;
}

int RewriteInPlace(int fd, std::string_view newBytes, int64_t oldSize, int64_t from) {
  const auto newSize = static_cast<int64_t>(newBytes.size());
  // A from past the new bytes would make the unsigned length below wrap round.
  from = std::clamp<int64_t>(from, 0, newSize);
  if (const int reserved = ReserveGrowth(fd, oldSize, newSize); reserved != 0) return reserved;
  if (const int error = WriteAllAt(fd, newBytes.data() + from, newBytes.size() - from, from); error != 0) {
    return error;
  }
  // Going from 10 bytes to 6 with from 4 writes bytes 4 and 5, then cuts the file to 6; a grown
  // file needs no cut.
  if (newSize < oldSize) {
    for (;;) {
      if (ftruncate(fd, newSize) == 0) break;
      if (errno != EINTR) return errno;
    }
  }
  return SyncFile(fd);
}

}  // namespace gleaner
