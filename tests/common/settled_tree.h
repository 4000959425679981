// For the index's tests: waits until the clock, as the file system stamps
// times, is more than 2 s past every time of a tree, so an index built
// after it may vouch for the tree's files (an index counts a file whose
// times lie within 2 s of its build's start as changed). It waits for that
// event, the file system's own clock, by touching a probe in PROBEFOLDER.
// Returns false when the tree or the probe cannot be looked at.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace gleaner::fixture {

inline int64_t ChangeTimeNs(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return -1;
  return int64_t{st.st_ctim.tv_sec} * 1000000000 + st.st_ctim.tv_nsec;
}

inline bool WaitForSettledTree(const std::string& tree, const std::string& probeFolder) {
  int64_t newest = ChangeTimeNs(tree);
  std::error_code error;
  for (auto it = std::filesystem::recursive_directory_iterator(tree, error);
       !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error))
    newest = std::max(newest, ChangeTimeNs(it->path().string()));
  if (error || newest < 0) return false;
  const std::string probe = probeFolder + "/settled-probe";
  for (;;) {
    std::ofstream(probe) << "x";
    const int64_t now = ChangeTimeNs(probe);
    if (now < 0) return false;
    if (now > newest + 2100000000) return true;
    usleep(20000);
  }
}

}  // namespace gleaner::fixture
