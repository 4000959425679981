// gleaner-index-bench: the index's own side of bench/index.
//
//   gleaner-index-bench build DIR
//   gleaner-index-bench [--case] [--literal] [--no-index] [--watch] [--walk] [--runs N] search DIR TEXT
//
// build indexes DIR on every core into $XDG_CACHE_HOME/Gleaner/index/ and
// prints "seconds bytes files always-searched trigrams". search runs the
// window's search of TEXT in DIR (masks "*", subfolders, text and binary
// files) N times, each time opening the index as a press of Search does:
// the index and the tree's listing are kept in memory between runs, as the
// window keeps them, and the run takes its file list from there (--walk:
// the index read afresh each run and the tree walked), and prints per run "milliseconds matched-files total-matches
// candidates files-searched open-milliseconds" (the last the index's
// opening and plan alone); --no-index searches plainly; --watch watches the
// indexed folder with inotify from before the first run, as the window
// does, so every later run stats only the files the watch saw change, and
// tells on stderr how many folders it watches and how long that took to
// begin. Both print the
// peak memory on stderr.
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>

#include "bench/bench_arguments.h"
#include "core/index/index_build.h"
#include "core/index/index_filter.h"
#include "core/index/index_location.h"
#include "core/index/kept_index.h"
#include "core/search/pattern.h"
#include "core/search/searchrun.h"
#include "core/setup/run_setup.h"
#include "platform/watch/tree_watch.h"

namespace {

using Clock = std::chrono::steady_clock;

double Since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

int Build(const std::string& folder) {
  gleaner::IndexBuildProgress progress;
  gleaner::IndexBuildOptions options;
  options.legacyEncoding = std::string(gleaner::kDefaultLegacyEncoding);
  const auto start = Clock::now();
  const gleaner::IndexBuildResult built = gleaner::BuildIndex(folder, options, progress);
  const double seconds = Since(start);
  if (!built.error.empty()) {
    std::cerr << built.error << "\n";
    return 2;
  }
  struct stat st {};
  stat(built.database.c_str(), &st);
  std::printf("%.3f %lld %lld %lld %lld\n", seconds, static_cast<long long>(st.st_size),
              static_cast<long long>(built.files), static_cast<long long>(built.alwaysSearched),
              static_cast<long long>(built.trigrams));
  gleaner::bench::PrintPeakMemory();
  return 0;
}

int Search(const std::string& folder, const std::string& text, bool caseSensitive, bool literal, bool useIndex,
           bool watch, bool keep, int runs) {
  std::unique_ptr<gleaner::WatchedFiles> watched;
  if (watch) {
    const gleaner::FoundIndex found = gleaner::IndexFor(gleaner::DefaultIndexCacheFolder(), folder);
    std::string why;
    const auto started = Clock::now();
    std::unique_ptr<gleaner::TreeWatch> treeWatch = gleaner::TreeWatch::Start(found.folder, why);
    if (!treeWatch) {
      std::cerr << why << "\n";
      return 2;
    }
    std::fprintf(stderr, "watch: %zu folders in %.1f ms\n", treeWatch->Watches(), Since(started) * 1000);
    watched = std::make_unique<gleaner::WatchedFiles>(std::move(treeWatch));
  }
  gleaner::MainGlobals globals;
  gleaner::InitMainGlobals(globals);
  gleaner::RunSources sources;
  gleaner::RunFields fields;
  gleaner::KeptIndex kept;  // as the window keeps it between its searches
  fields.pattern = gleaner::BuildSearchPattern(text, literal, false);
  fields.fileSpec = "*";
  fields.startDirectory = folder;
  fields.live.caseSensitive = caseSensitive;
  for (int run = 0; run < runs; ++run) {
    const auto start = Clock::now();
    gleaner::SearchRunInput input = gleaner::RunInputOf(sources, fields);
    gleaner::IndexedSearch indexed;
    double openMs = 0;
    if (useIndex) {
      indexed = gleaner::OpenIndexedSearch(gleaner::DefaultIndexCacheFolder(), input.startDirectory,
                                           input.searchPattern, input.legacyEncoding, watched.get(),
                                           keep ? &kept : nullptr);
      input.candidates = indexed.filter;
      input.lister = indexed.lister;
      openMs = Since(start) * 1000;
    }
    gleaner::SearchRunHooks hooks;
    hooks.readOptions = [live = fields.live] { return live; };
    gleaner::SearchRun searchRun(globals, std::move(hooks));
    const gleaner::SearchRunResult result = searchRun.Execute(input);
    std::printf("%.2f %d %d %lld %d %.2f\n", Since(start) * 1000, result.FilesMatched, result.TotalMatches,
                static_cast<long long>(indexed.filter ? indexed.candidates : -1), result.FilesSearched, openMs);
    if (useIndex && run == 0 && !indexed.status.empty()) std::cerr << indexed.status << "\n";
    if (watched && watched->broken) std::cerr << "the watch broke at run " << run << "\n";
  }
  gleaner::RemovePrivateTempPath(globals);
  gleaner::bench::PrintPeakMemory();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::setlocale(LC_ALL, "");
  bool caseSensitive = false, literal = false, useIndex = true, watch = false, keep = true;
  int runs = 1;
  int at = 1;
  for (; at < argc && std::strncmp(argv[at], "--", 2) == 0; ++at) {
    const std::string flag = argv[at];
    if (flag == "--case") caseSensitive = true;
    else if (flag == "--literal") literal = true;
    else if (flag == "--no-index") useIndex = false;
    else if (flag == "--watch") watch = true;
    else if (flag == "--walk") keep = false;
    else if (flag == "--runs" && at + 1 < argc) runs = std::max(1, std::atoi(argv[++at]));
    else break;
  }
  const int left = argc - at;
  if (left == 2 && std::strcmp(argv[at], "build") == 0) return Build(argv[at + 1]);
  if (left == 3 && std::strcmp(argv[at], "search") == 0)
    return Search(argv[at + 1], argv[at + 2], caseSensitive, literal, useIndex, watch, keep, runs);
  std::cerr << "usage: gleaner-index-bench build DIR\n"
               "       gleaner-index-bench [--case] [--literal] [--no-index] [--watch] [--walk] [--runs N] search DIR TEXT\n";
  return 1;
}
