// What an index can tell a run about a file before it is opened: that it
// surely holds no match of the run's pattern, and what the per-file search
// would have taken it for. The run still counts such a file as searched (or
// as turned away by the Text and Binary boxes), so its rows, counts and
// summary are those of a run that read every file.
//
// Contract: Matchless is called from every searching thread at once, for
// the file NAME in the open directory DIRFD whose whole path is PATH; it
// answers only for a file it vouches for as it is now (it may stat it) and
// returns nothing for every other, which is then searched as usual.
#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>

namespace gleaner {

struct MatchlessFile {
  bool binary = false;          // the first look calls it binary
  bool archiveContent = false;  // an archive by its content (archive_kind.h)
  int64_t size = 0;             // as the file's stat says now
  std::time_t modified = 0;
};

class CandidateFilter {
 public:
  virtual ~CandidateFilter() = default;
  virtual std::optional<MatchlessFile> Matchless(const std::string& path, int dirFd, const char* name) const = 0;
};

}  // namespace gleaner
