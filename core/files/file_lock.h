// A lock file beside a file that several copies of the program write, so
// no copy loses another's write.
//
// Contract: Lock opens the lock file through the opening rule (a FIFO, a
// folder or a device there is refused at once, never waited on) and takes
// an exclusive flock on it, trying again for up to WAITMS while another
// process holds it. The system lets go of a lock whose process ended, so a
// killed copy never blocks the next. Unlock (and the destructor) removes the
// lock file while still holding it, and a lock taken on a file that was
// removed meanwhile is taken again on the new one, so removing the file
// never lets two holders in at once.
//
// Failure: Lock returns the sentence naming the lock file and why (refused,
// or "it is held by another process"), empty when held. One object per
// holder; a second Lock on the same object while held does nothing.
#pragma once

#include <string>

namespace gleaner {

class FileLock {
 public:
  FileLock() = default;
  ~FileLock();
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

  std::string Lock(const std::string& path, int waitMs);
  bool Held() const { return fd_ >= 0; }
  void Unlock();

 private:
  std::string path_;
  int fd_ = -1;
};

}  // namespace gleaner
