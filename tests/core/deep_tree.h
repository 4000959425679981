// A tree far deeper than a path the system opens at once: a chain of
// folders made one inside the other through descriptors, files at chosen
// depths, and a side folder at chosen depths, so that a walk has to climb
// back through every level to finish. Removed (by descriptor) with the
// object, also when a test fails half-way.
//
// Helpers throw std::runtime_error when the system refuses.
// Not thread-safe; one per test.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/files/tree_remove.h"

namespace gleaner::fixture {

class DeepTree {
 public:
  // Under the existing folder BASE (ending in '/'), a chain "BASE/chain/"
  // of DEPTH levels named COMPONENT. At each depth in FILEDEPTHS the level
  // holds "f.txt" with CONTENT; at each depth in SIDEDEPTHS it also holds
  // "zz/side.txt" with CONTENT (depth 0 is BASE/chain itself).
  DeepTree(const std::string& base, size_t depth, const std::string& component,
           const std::set<size_t>& fileDepths, const std::set<size_t>& sideDepths,
           const std::string& content)
      : root_(base + "chain") {
    if (mkdir(root_.c_str(), 0700) != 0) throw std::runtime_error("mkdir failed");
    int fd = open(root_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    std::string path = root_ + "/";
    for (size_t level = 0; fd >= 0; ++level) {
      if (fileDepths.count(level)) {
        WriteAt(fd, "f.txt", content);
        files_.push_back(path + "f.txt");
      }
      if (sideDepths.count(level)) {
        if (mkdirat(fd, "zz", 0700) != 0) throw std::runtime_error("mkdirat failed");
        const int side = openat(fd, "zz", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        WriteAt(side, "side.txt", content);
        close(side);
        files_.push_back(path + "zz/side.txt");
      }
      if (level == depth) break;
      if (mkdirat(fd, component.c_str(), 0700) != 0) throw std::runtime_error("mkdirat failed");
      const int next = openat(fd, component.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      close(fd);
      fd = next;
      path += component + "/";
    }
    if (fd < 0) throw std::runtime_error("openat failed");
    close(fd);
    deepest_ = path;
  }
  ~DeepTree() { RemoveTree(root_); }
  DeepTree(const DeepTree&) = delete;
  DeepTree& operator=(const DeepTree&) = delete;

  const std::string& Root() const { return root_; }       // without a final '/'
  const std::string& Deepest() const { return deepest_; }  // ends in '/'
  const std::vector<std::string>& Files() const { return files_; }

 private:
  static void WriteAt(int dirFd, const char* name, const std::string& content) {
    const int fd = openat(dirFd, name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0 || write(fd, content.data(), content.size()) != static_cast<ssize_t>(content.size())) {
      if (fd >= 0) close(fd);
      throw std::runtime_error("cannot write a file of the deep tree");
    }
    close(fd);
  }

  std::string root_;
  std::string deepest_;
  std::vector<std::string> files_;
};

// The descriptors this process has open now.
inline size_t OpenDescriptorCount() {
  size_t count = 0;
  for (int fd = 0; fd < 4096; ++fd) {
    if (fcntl(fd, F_GETFD) != -1) ++count;
  }
  return count;
}

}  // namespace gleaner::fixture
