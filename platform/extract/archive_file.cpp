/*
 * Opens first and then judges the descriptor with fstat, so the file checked is the very one that
 * will be read, even if the path changes meanwhile.
 */
#include "platform/extract/archive_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace gleaner {

ArchiveFile OpenArchiveFile(const std::string& path) {
  ArchiveFile file;
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    file.error = errno;
    return file;
  }
  struct stat st;
  if (fstat(fd, &st) != 0) {
    file.error = errno;
  } else if (!S_ISREG(st.st_mode)) {
    file.notRegularFile = true;
  }
  if (file.error != 0 || file.notRegularFile) {
    close(fd);
    return file;
  }
  // Clears O_NONBLOCK alone and keeps the other status flags.
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  file.fd = fd;
  file.size = static_cast<uint64_t>(st.st_size);
  return file;
}

}  // namespace gleaner
