/*
 * Builds a folder's index with the encoding and thread count of the loaded settings, then reports
 * the counts and the time taken on stderr, or the error.
 */
#include "app/IndexCommand.h"

#include <chrono>
#include <cstdio>

#include "app/HeadlessSearch.h"
#include "core/index/index_build.h"

namespace gleaner {

int RunIndexBuild(const CommandLine& line) {
  const RunSources sources = LoadSources(line);
  IndexBuildOptions options;
  options.legacyEncoding = sources.settings.LegacyTextEncoding;
  options.threads = sources.settings.Threads;
  IndexBuildProgress progress;
  // The steady clock is not moved by changes to the system time, so the seconds shown cannot come
  // out negative.
  const auto start = std::chrono::steady_clock::now();
  // The line must have its indexFolder set.
  const IndexBuildResult built = BuildIndex(*line.indexFolder, options, progress);
  if (!built.error.empty()) {
    std::fprintf(stderr, "gleaner: %s\n", built.error.c_str());
    return 2;
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::fprintf(stderr, "gleaner: indexed %s: %lld files (%lld always searched), %lld trigrams, in %.2f s\n",
               built.folder.c_str(), static_cast<long long>(built.files), static_cast<long long>(built.alwaysSearched),
               static_cast<long long>(built.trigrams), seconds);
  return 0;
}

}  // namespace gleaner
