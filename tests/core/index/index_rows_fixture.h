// The index's exactness fixture: a small tree holding every kind of file
// the index treats apart (hidden, empty, a 2 MB line, many trigrams,
// UTF-16, Windows-1252, binary), a table of searches, and the check that
// each search with the index gives the rows, counts and unreadable files
// of the same search without it, on one thread and on several.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "core/index/file_trigrams.h"
#include "core/index/folder_changes.h"
#include "core/index/index_build.h"
#include "core/index/index_filter.h"
#include "core/index/index_location.h"
#include "core/index/index_store.h"
#include "core/index/kept_index.h"
#include "core/search/searchrun.h"
#include "regex/ygrep.h"
#include "tests/common/settled_tree.h"
#include "tests/core/fixture.h"

namespace gleaner::index_rows {


struct Outcome {
  std::vector<ResultRow> rows;
  int32_t searched = 0, matched = 0, matches = 0;
  std::vector<std::string> notSearched;
};

inline bool SameRows(const std::vector<ResultRow>& a, const std::vector<ResultRow>& b) {
  auto fields = [](const ResultRow& r) {
    return std::tie(r.FileName, r.Directory, r.Matches, r.Type, r.Size, r.DateTime, r.ExtractedPath, r.WriteTime,
                    r.Encoding);
  };
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (fields(a[i]) != fields(b[i])) return false;
  return true;
}

inline std::string Listed(const Outcome& o) {
  std::string out = std::to_string(o.searched) + " searched, " + std::to_string(o.matched) + " matched, " +
                    std::to_string(o.matches) + " matches:";
  for (const ResultRow& r : o.rows) out += " " + r.Directory + r.FileName + "(" + r.Matches + r.Type + r.Encoding + ")";
  for (const std::string& n : o.notSearched) out += " !" + n;
  return out;
}

// A search text and the boxes it is searched with.
struct Search {
  std::string pattern;
  bool caseSensitive = false;
  bool textFiles = true;
  bool binaryFiles = true;
};

inline const std::vector<Search>& Searches() {
  static const std::vector<Search> searches = {
      {"needle"},
      {"NEEDLE"},
      {"NEEDLE", true},
      {R"(\<foo\>)"},
      {"hello|colour"},
      {"hello&world"},
      {"colou-r"},
      {"c[aeiou]lor"},
      {"[0-9]+ items"},
      {"ret.rn"},
      {"^int"},
      {R"(bar\r\n)"},
      {"pm-runtime"},
      {R"(pm\-runtime)"},
      {"Gr\xc3\xbc\xc3\x9f" "e"},
      {"Gr\xc3\xbc\xc3\x9f" "e", true},
      {"caf\xc3\xa9 na\xc3\xafve"},
      {"binary needle", false, false, true},
      {"needle", false, true, false},
      {"zzqqzz"},
      {"e"},
  };
  return searches;
}

class IndexRows : public ::testing::Test {
 protected:
  IndexRows() {
    InitMainGlobals(globals_);
    Fill();
  }
  ~IndexRows() override { RemovePrivateTempPath(globals_); }
  // The texts of the table are UTF-8, whatever the locale the tests run in.
  void SetUp() override { SetRGrepEncoding(RGrepEncoding::Utf8); }
  void TearDown() override { SetRGrepEncoding(RGrepEncoding::FromLocale); }

  void Fill() {
    tree_.Write("a.txt", "hello world\nfoo bar\nnothing here\n");
    tree_.Write("sub/b.c", "int main() { return colour; }\n12 items\n");
    tree_.Write("sub/c.txt", "color and Colour\nHELLO there\nfood\n");
    tree_.Write(".hidden", "secret needle\n");
    tree_.Write("empty.txt", "");
    tree_.Write("long.txt", std::string(2 << 20, 'x') + " needle");
    std::string noise;
    uint32_t seed = 12345;
    for (int i = 0; i < 160000; ++i) {
      seed = seed * 1103515245 + 12345;
      noise += static_cast<char>(seed >> 16);
    }
    tree_.Write("noise.bin", std::string("\x01\x02", 2) + noise + " binary needle ");
    // UTF-16LE with its mark, and Windows-1252 text.
    std::string utf16 = "\xff\xfe";
    for (char c : std::string("Gr\xfc\xdf" "e needle\r\n")) utf16 += std::string{c, '\0'};
    tree_.Write("utf16.txt", utf16);
    tree_.Write("cp1252.txt", "caf\xe9 na\xefve needle\n");
    tree_.Write("bin.dat", std::string("\0\x01the binary needle\0", 20));
    tree_.Write("words.txt", "pm-runtime pmruntime pruntime\n");
    tree_.Write("deep/er/x.txt", "deep needle\n");
  }

  // A new text of the same size with the old mtime restored: only the
  // ctime tells.
  void RewriteKeepingMtime(const std::string& relative, const std::string& text) {
    struct stat before;
    ASSERT_EQ(stat(tree_.Path(relative).c_str(), &before), 0);
    tree_.Write(relative, text);
    const timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(utimensat(AT_FDCWD, tree_.Path(relative).c_str(), times, 0), 0);
  }

  void WaitForSettledTree() { ASSERT_TRUE(fixture::WaitForSettledTree(tree_.Root(), cache_.Root())); }

  IndexBuildResult Build(const std::string& legacy = std::string(kDefaultLegacyEncoding)) {
    IndexBuildOptions options;
    options.cacheFolder = CacheFolder();
    options.legacyEncoding = legacy;
    options.threads = 3;
    IndexBuildProgress progress;
    return BuildIndex(tree_.Root(), options, progress);
  }

  std::string CacheFolder() const { return cache_.Path("index/"); }
  std::string Database() const { return IndexDatabasePath(CacheFolder(), RealFolder(tree_.Root())); }

  Outcome Run(const Search& s, std::shared_ptr<const CandidateFilter> filter, const std::string& legacy, int threads,
              std::shared_ptr<const WalkLister> lister = nullptr) {
    Outcome out;
    SearchRunHooks hooks;
    hooks.readOptions = [&] {
      LiveOptions live;
      live.caseSensitive = s.caseSensitive;
      live.textFiles = s.textFiles;
      live.binaryFiles = s.binaryFiles;
      return live;
    };
    hooks.rowFound = [&](const ResultRow& row) { out.rows.push_back(row); };
    SearchRun run(globals_, hooks);
    SearchRunInput input;
    input.searchPattern = s.pattern;
    input.fileSpec = "*";
    input.startDirectory = tree_.Root();
    input.threads = threads;
    input.legacyEncoding = legacy;
    input.candidates = std::move(filter);
    input.lister = std::move(lister);
    const SearchRunResult result = run.Execute(input);
    out.searched = result.FilesSearched;
    out.matched = result.FilesMatched;
    out.matches = result.TotalMatches;
    for (const NotSearchedFile& n : run.NotSearched()) out.notSearched.push_back(n.path);
    return out;
  }

  // Every search of the table, with the index and without, on one thread
  // and on several, by the walk with the index's filter and by the file
  // list of the index kept between searches (each with its own watch,
  // when there is one); the number of files the index vouched for.
  int64_t ExpectSameRows(const std::string& when, const std::string& legacy = std::string(kDefaultLegacyEncoding),
                         bool expectIndex = true) {
    int64_t vouched = 0;
    for (const Search& s : Searches()) {
      const IndexedSearch indexed = OpenIndexedSearch(CacheFolder(), tree_.Root(), s.pattern, legacy, watched_);
      const IndexedSearch listed =
          OpenIndexedSearch(CacheFolder(), tree_.Root(), s.pattern, legacy, keptWatched_, &kept_);
      if (expectIndex && indexed.filter) vouched += indexed.files - indexed.candidates;
      EXPECT_EQ(listed.filter != nullptr, indexed.filter != nullptr) << when << ", " << s.pattern;
      EXPECT_EQ(listed.lister != nullptr, indexed.filter != nullptr) << when << ", " << s.pattern;
      EXPECT_EQ(listed.candidates, indexed.candidates) << when << ", " << s.pattern;
      unlooked_ += indexed.unlooked;
      keptUnlooked_ += listed.unlooked;
      if (!expectIndex) {
        EXPECT_EQ(indexed.filter, nullptr) << when;
        // A weak plan never reads the database; every other search finds it unreadable.
        const bool weak = indexed.status.find("no three characters") != std::string::npos;
        EXPECT_TRUE(indexed.unreadable || weak) << when << ": " << indexed.status;
      }
      for (int threads : {1, 3}) {
        const Outcome plain = Run(s, nullptr, legacy, threads);
        const Outcome withIndex = Run(s, indexed.filter, legacy, threads);
        const Outcome fromList = Run(s, listed.filter, legacy, threads, listed.lister);
        for (const auto& [how, o] : {std::pair{"index", &withIndex}, std::pair{"kept index", &fromList}}) {
          EXPECT_TRUE(SameRows(plain.rows, o->rows) && plain.searched == o->searched && plain.matched == o->matched &&
                      plain.matches == o->matches && plain.notSearched == o->notSearched)
              << when << ", " << s.pattern << " on " << threads << " threads\n  plain: " << Listed(plain) << "\n  "
              << how << ": " << Listed(*o);
        }
      }
    }
    return vouched;
  }

  fixture::TempFolder tree_;
  fixture::TempFolder cache_;
  MainGlobals globals_;
  WatchedFiles* watched_ = nullptr;  // the searches' watch, if any
  WatchedFiles* keptWatched_ = nullptr;  // the kept index's, beside it
  KeptIndex kept_;
  int64_t unlooked_ = 0;  // files vouched for without a stat, over the searches so far
  int64_t keptUnlooked_ = 0;
};

}  // namespace gleaner::index_rows
