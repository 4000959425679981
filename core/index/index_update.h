// Brings an index up to date with the files a search found changed or new
// since it was built, reading those files alone: their entries take the
// stat and kind they have now, a new one is added at the end, and their
// trigrams are added to the postings (an id left in a trigram it no longer
// holds only makes the file a candidate, which is searched anyway). A
// deleted file's entry stays; the walk never meets it.
//
// Contract: CHANGED holds paths relative to the indexed folder FOLDER. A
// file read whose times lay more than 2 s before its read gets
// kReadSinceBuild, so the build's own 2 s rule no longer holds it; one
// changed closer to its read stays under that rule and is searched every
// time until the folder is indexed again. The
// build's start, decoding and the other files are kept; the new database
// takes the old one's place only when whole (index_store.h). PROGRESS
// counts the files read; a Cancel leaves the old index as it was.
//
// Failure: an index that cannot be read, or was built with another
// decoding, gives the reason and changes nothing (the caller builds it
// again); a file that cannot be read now is kept with kAlwaysSearch.
// Nothing is thrown. Thread safety: one update or build per database at a
// time.
#pragma once

#include <string>
#include <vector>

#include "core/index/index_build.h"

namespace gleaner {

struct IndexUpdateResult {
  bool cancelled = false;
  std::string error;  // empty when it was brought up to date
  std::string database;
  std::string folder;
  int64_t files = 0;  // in the index now
  int64_t read = 0;   // files read again or added
};

IndexUpdateResult UpdateIndex(const std::string& folder, const std::vector<std::string>& changed,
                              const IndexBuildOptions& options, IndexBuildProgress& progress);

}  // namespace gleaner
