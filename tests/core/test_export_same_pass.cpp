// An export whose match lines the run found with each file's count writes
// the very bytes an export that searches every file again writes, in every
// format, on one thread and on several, with and without context lines;
// and it reads no file again (the files may be gone by then).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/export/export_file.h"
#include "core/globals/globals.h"
#include "core/search/searchrun.h"
#include "fixture.h"

namespace gleaner {
namespace {

using fixture::TempFolder;

std::string Encode(const std::string& utf8, const char* encoding) { return fixture::Iconv(utf8, encoding, "UTF-8"); }

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream all;
  all << in.rdbuf();
  return all.str();
}

// A tree of the files whose lines take each path of the listing: more
// matching lines than the limit, a line too long to show whole with its
// match far in, decoded text, a binary file, a file without a match.
void MakeTree(const TempFolder& d) {
  std::string many;
  for (int i = 1; i <= 40; ++i) many += (i % 3 == 0 ? "a hit on line " : "plain line ") + std::to_string(i) + "\n";
  d.Write("tree/many.txt", many);
  d.Write("tree/long.txt", "before\n" + std::string(9000, 'x') + " hit far in " + std::string(9000, 'y') +
                               "\nafter hit\n");
  d.Write("tree/sub/u16.txt", "\xFF\xFE" + Encode("caf\xC3\xA9 hit\r\nnone\r\nHIT again\r\n", "UTF-16LE"));
  d.Write("tree/sub/w1252.txt", Encode("d\xC3\xA9j\xC3\xA0 hit\nnone\n", "WINDOWS-1252"));
  constexpr char kBinary[] = "\x01\x02 a hit \x00\x03 another hit here";
  d.Write("tree/sub/bin.dat", std::string(kBinary, sizeof kBinary - 1));
  d.Write("tree/sub/none.txt", "nothing to find\n");
}

struct Exported {
  std::vector<std::string> bytes;  // one per format
  size_t foundLists = 0;           // match-line lists the run handed over
};

// A run over the tree on THREADS threads, exported in every format: with
// the lines the run found when SAMEPASS, else with every file searched
// again. BEFOREEXPORT runs between the two.
Exported RunAndExport(const TempFolder& d, int threads, int context, bool samePass,
                      const std::function<void()>& beforeExport = {}) {
  MainGlobals globals;
  InitMainGlobals(globals);
  MatchListRequest lines;
  lines.pattern = "hit";
  lines.maxMatches = 5;
  lines.contextLines = context;
  lines.binaryChars = globals.BinaryChars;

  std::vector<ResultRow> rows;
  std::vector<std::vector<MatchLine>> found;
  SearchRunHooks hooks;
  hooks.rowFound = [&](const ResultRow& row) { rows.push_back(row); };
  hooks.rowLines = [&](std::vector<MatchLine>&& listed) { found.push_back(std::move(listed)); };
  SearchRun run(globals, hooks);
  SearchRunInput input;
  input.searchPattern = "hit";
  input.fileSpec = "*.*";
  input.startDirectory = d.Path("tree");
  input.threads = threads;
  if (samePass) input.matchLines = std::make_shared<const MatchListRequest>(lines);
  const SearchRunResult result = run.Execute(input);
  if (beforeExport) beforeExport();

  Exported exported;
  exported.foundLists = found.size();
  for (ExportFormat format : {ExportFormat::Csv, ExportFormat::Tsv, ExportFormat::JsonLines, ExportFormat::Html}) {
    ExportRequest request;
    request.target = d.Path("out");
    request.format = format;
    // The run's own summary holds its elapsed time, which no two runs share.
    request.search = {"hit", d.Path("tree"), "*.*", {"Include subdirectories"},
                      std::to_string(result.FilesMatched) + " files, " + std::to_string(result.TotalMatches)};
    request.rows = rows;
    request.lines = lines;
    request.foundLines = found;
    EXPECT_EQ(WriteExport(request).status, ExportStatus::Written);
    exported.bytes.push_back(Slurp(request.target));
  }
  RemovePrivateTempPath(globals);
  return exported;
}

TEST(ExportSamePass, WritesTheBytesOfAnExportThatSearchesAgain) {
  TempFolder d;
  MakeTree(d);
  for (int threads : {1, 4}) {
    for (int context : {0, 2}) {
      const Exported again = RunAndExport(d, threads, context, false);
      const Exported same = RunAndExport(d, threads, context, true);
      EXPECT_EQ(again.foundLists, 0u);
      EXPECT_EQ(same.foundLists, 5u) << "one list per matched file";
      for (size_t format = 0; format < again.bytes.size(); ++format) {
        EXPECT_EQ(same.bytes[format], again.bytes[format])
            << "format " << format << ", " << threads << " threads, context " << context;
      }
      // The lines are there at all: "caf\xC3\xA9 hit" is decoded text.
      EXPECT_NE(same.bytes[2].find("caf\xC3\xA9 hit"), std::string::npos);
      EXPECT_NE(same.bytes[2].find("far in"), std::string::npos);
    }
  }
}

TEST(ExportSamePass, ReadsNoFileAgain) {
  TempFolder d;
  MakeTree(d);
  const auto removeTree = [&] { std::filesystem::remove_all(d.Path("tree")); };
  const Exported same = RunAndExport(d, 1, 0, true, removeTree);
  EXPECT_NE(same.bytes[2].find("a hit on line 3"), std::string::npos);
  EXPECT_NE(same.bytes[2].find("HIT again"), std::string::npos);
  MakeTree(d);
  const Exported again = RunAndExport(d, 1, 0, false, removeTree);
  EXPECT_EQ(again.bytes[2].find("a hit on line 3"), std::string::npos) << "searched again, and found gone";
}

}  // namespace
}  // namespace gleaner
