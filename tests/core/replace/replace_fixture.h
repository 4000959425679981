// What a replace test looks at in a file, and the steps every replace test
// takes: plan the listed paths, apply, undo.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/replace/apply_run.h"
#include "core/replace/file_plan.h"
#include "core/replace/plan_files.h"

namespace gleaner::replace_test {

// Compared as a whole by the defaulted ==, so one EXPECT_EQ covers contents and metadata together.
// A default Snapshot, with links 0, is what Snap gives for a path it cannot examine.
struct Snapshot {
  std::string bytes;
  ino_t inode = 0;
  uid_t owner = 0;
  mode_t mode = 0;
  nlink_t links = 0;
  bool isLink = false;
  bool operator==(const Snapshot&) const = default;
};

inline std::string Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream all;
  all << in.rdbuf();
  return all.str();
}

inline Snapshot Snap(const std::string& path) {
  Snapshot snap;
  struct stat own {};
  struct stat st {};
  // lstat looks at the path itself and serves only isLink; stat follows a link, so inode, owner,
  // mode and link count are the target's, as the bytes are. A dangling link fails stat and gives
  // the default Snapshot.
  if (lstat(path.c_str(), &own) != 0 || stat(path.c_str(), &st) != 0) return snap;
  snap.bytes = Bytes(path);
  snap.inode = st.st_ino;
  snap.owner = st.st_uid;
  snap.mode = st.st_mode & 07777;
  snap.links = st.st_nlink;
  snap.isLink = S_ISLNK(own.st_mode);
  return snap;
}

inline ReplaceRequest Request(const std::string& pattern, const std::string& replacement,
                              const std::string& legacy = "Windows-1252") {
  ReplaceRequest request;
  request.pattern = pattern;
  request.replacement = ParseReplacement(replacement, false);
  request.legacyEncoding = legacy;
  return request;
}

inline std::vector<ReplaceTarget> Targets(const std::vector<std::string>& paths) {
  std::vector<ReplaceTarget> targets;
  for (const std::string& path : paths) targets.push_back({path, {}});
  return targets;
}

// The pointer leads into summary.files, so the summary must outlive it; nullptr means the run
// lists no such path.
inline const FileSummary* SummaryOf(const RunSummary& summary, const std::string& path) {
  for (const FileSummary& file : summary.files) {
    if (file.path == path) return &file;
  }
  return nullptr;
}

}  // namespace gleaner::replace_test
