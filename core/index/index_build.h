// Builds (or builds again) the index of one folder: walks it as a search
// does (every file, hidden ones too; links to folders are not entered),
// reads every file on every core the process may use, as the matcher reads
// it (file_trigrams.h), and writes the database (index_store.h) in place of
// the old one only when it is whole.
//
// Contract: FOLDER must exist; its real path is what the index records and
// where IndexFor finds it. PROGRESS is read from any thread while the build
// runs: the files listed so far, then the total and the files read. A
// Cancel (progress.cancel set from any thread) ends the walk and the reads
// within one file per thread and leaves the old index, if any, as it was.
// A file that cannot be opened or read is kept with kAlwaysSearch.
//
// Failure: the result's error names the folder and why ("No space left on
// device"); nothing is thrown and nothing is left behind. Thread safety:
// one build per database at a time (a second one's Commit wins).
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

namespace gleaner {

struct IndexBuildProgress {
  std::atomic<int64_t> listed{0};
  std::atomic<int64_t> total{-1};  // known once the walk is over
  std::atomic<int64_t> read{0};
  std::atomic<bool> cancel{false};
};

struct IndexBuildOptions {
  std::string cacheFolder;     // empty: DefaultIndexCacheFolder()
  std::string legacyEncoding;  // the legacy code page setting
  int threads = 0;             // 0: every CPU the process may use
};

struct IndexBuildResult {
  bool cancelled = false;
  std::string error;     // empty when it was built (or cancelled)
  std::string database;  // where it went
  std::string folder;    // the real path indexed
  int64_t files = 0;
  int64_t alwaysSearched = 0;
  int64_t trigrams = 0;  // distinct, in the whole folder
};

// The decoding a build records and a search compares: the legacy code page
// and the code set searches read (UTF-8 or Latin-1), which both change
// what decoded text reads as.
std::string IndexDecoding(const std::string& legacyEncoding);

IndexBuildResult BuildIndex(const std::string& folder, const IndexBuildOptions& options, IndexBuildProgress& progress);

}  // namespace gleaner
