#include "core/files/file_lock.h"

#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include "core/files/open_file.h"

namespace gleaner {
namespace {

constexpr auto kRetryEvery = std::chrono::milliseconds(5);

// True when FD is still the file at PATH: a holder that just let go removed
// the file this lock was taken on.
bool StillThere(int fd, const std::string& path) {
  struct stat held {};
  struct stat named {};
  return fstat(fd, &held) == 0 && stat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
         held.st_ino == named.st_ino;
}

}  // namespace

FileLock::~FileLock() { Unlock(); }

std::string FileLock::Lock(const std::string& path, int waitMs) {
  if (fd_ >= 0) return {};
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
  for (;;) {
    OpenedFile opened = OpenNamedFile(path, OpenFor::Locking);
    if (!opened) return "The lock file \"" + path + "\" cannot be used: " + opened.Reason() + ".";
    if (flock(opened.Fd(), LOCK_EX | LOCK_NB) == 0) {
      if (StillThere(opened.Fd(), path)) {
        path_ = path;
        fd_ = opened.Release();
        return {};
      }
      continue;  // taken on a removed file: the next open finds the new one
    }
    if (errno != EWOULDBLOCK && errno != EINTR) {
      return "The lock file \"" + path + "\" cannot be locked: " + std::strerror(errno) + ".";
    }
    if (std::chrono::steady_clock::now() >= until) {
      return "The lock file \"" + path + "\" is held by another process.";
    }
    std::this_thread::sleep_for(kRetryEvery);
  }
}

void FileLock::Unlock() {
  if (fd_ < 0) return;
  unlink(path_.c_str());
  close(fd_);
  fd_ = -1;
}

}  // namespace gleaner
