#include "core/files/stat_open_file.h"

#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace gleaner {

int StatOpenFile(int fd, struct stat& st) {
#if defined(__x86_64__) && !defined(__ILP32__) && defined(SYS_fstat)
  // The kernel's stat layout is glibc's on x86-64.
  return static_cast<int>(syscall(SYS_fstat, fd, &st));
#else
  return fstat(fd, &st);
#endif
}

}  // namespace gleaner
