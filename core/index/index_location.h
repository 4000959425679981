// Where the index of a folder lives: one database per indexed folder in
// $XDG_CACHE_HOME/Gleaner/index/ ($HOME/.cache when the variable is unset
// or not absolute), never inside the folder itself, named by a hash of the
// folder's real path (the database records the path, so a clash of hashes
// reads as "another folder's index").
//
// Contract: RealFolder resolves links and "..", empty when PATH is not a
// folder that exists. IndexFor looks for the database of FOLDER or of the
// nearest folder above it that has one. ListIndexes reads what the cache
// folder holds (each database's folder, size and time); an unreadable one
// is listed with its error. Failure: no throw; a missing cache folder lists
// nothing. Thread safety: pure apart from the file system.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace gleaner {

std::string DefaultIndexCacheFolder();  // ends in '/'
std::string RealFolder(const std::string& path);
std::string IndexDatabasePath(const std::string& cacheFolder, const std::string& realFolder);

struct FoundIndex {
  std::string database;  // empty: none
  std::string folder;    // the indexed folder, as a real path
};
FoundIndex IndexFor(const std::string& cacheFolder, const std::string& folder);

struct IndexListing {
  std::string database;
  std::string folder;       // empty when the database could not be read
  int64_t bytes = 0;
  int64_t finishedNs = 0;   // when it was last brought up to date
  int64_t files = 0;
  std::string error;        // why it could not be read
};
std::vector<IndexListing> ListIndexes(const std::string& cacheFolder);

}  // namespace gleaner
