/*
 * Writes whole buffers to a descriptor and flushes files and folders, turning each failure into an
 * errno value returned to the caller. Both write functions share one loop, which picks write or
 * pwrite by the sign of the offset.
 */
#include "core/files/checked_write.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace gleaner {
namespace {

// OFFSET < 0: write at the descriptor's own offset.
int WriteLoop(int fd, const char* data, size_t size, int64_t offset) {
  if (fd < 0) return EBADF;
  size_t done = 0;
  while (done < size) {
    const ssize_t put = offset < 0 ? ::write(fd, data + done, size - done)
                                   : ::pwrite(fd, data + done, size - done, static_cast<off_t>(offset + done));
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) return errno;
    if (put == 0) return ENOSPC;
    // If 6 of 10 bytes were taken, the next turn writes 4 from data + 6.
    done += static_cast<size_t>(put);
  }
  return 0;
}

}  // namespace

int WriteAll(int fd, const char* data, size_t size) { return WriteLoop(fd, data, size, -1); }

int WriteAllAt(int fd, const char* data, size_t size, int64_t offset) {
  // A negative offset would make the loop write at the descriptor's own position, so it is raised
  // to 0.
  return WriteLoop(fd, data, size, offset < 0 ? 0 : offset);
}

int SyncFile(int fd) {
  if (fd < 0) return EBADF;
  for (;;) {
    if (::fsync(fd) == 0) return 0;
    if (errno != EINTR) return errno;
  }
}

void StartWriteBack(int fd) {
  // A length of 0 means up to the end of the file.
  if (fd >= 0) (void)sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
}

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

int SyncFolder(const std::string& path) {
  const int fd = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno;
  int error = SyncFile(fd);
  // Some file systems cannot flush a folder; the rename is then as safe as
  // they make it.
  if (error == EINVAL || error == EROFS) error = 0;
  ::close(fd);
  return error;
}

}  // namespace gleaner
