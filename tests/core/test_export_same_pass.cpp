// An export whose match lines the run found with each file's count, and one
// written while the run goes on (each file's text made on the thread that
// searched it), write the very bytes an export that searches every file
// again writes, in every format, on one thread and on several, with and
// without context lines; neither reads a file again (the files may be gone
// by then). A streamed export that cannot write, or is dropped, leaves the
// target as it was and nothing beside it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/export/export_file.h"
#include "core/export/export_stream.h"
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

constexpr ExportFormat kFormats[] = {ExportFormat::Csv, ExportFormat::Tsv, ExportFormat::JsonLines,
                                     ExportFormat::Html};

// The run's own summary holds its elapsed time, which no two runs share.
ExportSearch SearchOf(const TempFolder& d, const SearchRunResult& result) {
  return {"hit", d.Path("tree"), "*.*", {"Include subdirectories"},
          std::to_string(result.FilesMatched) + " files, " + std::to_string(result.TotalMatches)};
}

MatchListRequest LinesOf(const MainGlobals& globals, int context) {
  MatchListRequest lines;
  lines.pattern = "hit";
  lines.maxMatches = 5;
  lines.contextLines = context;
  lines.binaryChars = globals.BinaryChars;
  return lines;
}

SearchRunInput InputOf(const TempFolder& d, int threads) {
  SearchRunInput input;
  input.searchPattern = "hit";
  input.fileSpec = "*.*";
  input.startDirectory = d.Path("tree");
  input.threads = threads;
  return input;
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
  const MatchListRequest lines = LinesOf(globals, context);

  std::vector<ResultRow> rows;
  std::vector<std::vector<MatchLine>> found;
  SearchRunHooks hooks;
  hooks.rowFound = [&](const ResultRow& row) { rows.push_back(row); };
  hooks.rowLines = [&](std::vector<MatchLine>&& listed) { found.push_back(std::move(listed)); };
  SearchRun run(globals, hooks);
  SearchRunInput input = InputOf(d, threads);
  if (samePass) input.matchLines = std::make_shared<const MatchListRequest>(lines);
  const SearchRunResult result = run.Execute(input);
  if (beforeExport) beforeExport();

  Exported exported;
  exported.foundLists = found.size();
  for (ExportFormat format : kFormats) {
    ExportRequest request;
    request.target = d.Path("out");
    request.format = format;
    request.search = SearchOf(d, result);
    request.rows = rows;
    request.lines = lines;
    if (samePass) request.foundLines = [&found](size_t row) { return &found.at(row); };
    EXPECT_EQ(WriteExport(request).status, ExportStatus::Written);
    exported.bytes.push_back(Slurp(request.target));
  }
  RemovePrivateTempPath(globals);
  return exported;
}

// A run on THREADS threads whose export in FORMAT is written to TARGET as
// it goes; BEFOREFINISH runs between the run and the export's end.
ExportOutcome RunStreamed(const TempFolder& d, int threads, int context, ExportFormat format,
                          const std::string& target, const std::function<void()>& beforeFinish = {},
                          int outputFd = -1) {
  MainGlobals globals;
  InitMainGlobals(globals);
  ExportStream stream;
  ExportDestination destination;
  destination.target = target;
  destination.outputFd = outputFd;
  destination.format = format;
  destination.lines = LinesOf(globals, context);
  const std::string refused = stream.Begin(destination);
  if (!refused.empty()) return {ExportStatus::Failed, refused, 0};
  SearchRunHooks hooks;
  hooks.rowFormatted = [&](const ResultRow& row, std::string* text) {
    if (text != nullptr) {
      stream.Add(std::move(*text));
    } else {
      stream.AddRow(row);
    }
  };
  SearchRun run(globals, hooks);
  SearchRunInput input = InputOf(d, threads);
  input.matchLines = std::make_shared<const MatchListRequest>(destination.lines);
  input.formatRows = stream.Formatters();
  const SearchRunResult result = run.Execute(input);
  if (beforeFinish) beforeFinish();
  const ExportOutcome outcome = stream.Finish(SearchOf(d, result), {{"/nowhere/x", "gone"}});
  RemovePrivateTempPath(globals);
  return outcome;
}

TEST(ExportSamePass, WritesTheBytesOfAnExportThatSearchesAgain) {
  TempFolder d;
  MakeTree(d);
  for (int threads : {1, 4}) {
    for (int context : {0, 2}) {
      const Exported again = RunAndExport(d, threads, context, false);
      const Exported same = RunAndExport(d, threads, context, true);
      for (size_t format = 0; format < std::size(kFormats); ++format) {
        const std::string target = d.Path("streamed");
        ASSERT_EQ(RunStreamed(d, threads, context, kFormats[format], target).status, ExportStatus::Written);
        // The streamed export has one not-searched record the others lack.
        std::string streamed = Slurp(target);
        if (kFormats[format] == ExportFormat::JsonLines) {
          const std::string record = "{\"kind\":\"not_searched\",\"path\":\"/nowhere/x\",\"reason\":\"gone\"}\n";
          ASSERT_TRUE(streamed.ends_with(record)) << streamed;
          streamed.resize(streamed.size() - record.size());
        } else if (kFormats[format] == ExportFormat::Html) {
          const size_t section = streamed.find("</tbody>\n</table>\n<h2>Not searched</h2>");
          ASSERT_NE(section, std::string::npos) << streamed;
          EXPECT_NE(streamed.find("<tr><td>/nowhere/x</td><td>gone</td></tr>", section), std::string::npos);
          streamed.replace(section, streamed.rfind("</tbody>") - section, "");
        }
        EXPECT_EQ(streamed, again.bytes[format])
            << "streamed, format " << format << ", " << threads << " threads, context " << context;
      }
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
  const std::string target = d.Path("streamed.jsonl");
  ASSERT_EQ(RunStreamed(d, 4, 0, ExportFormat::JsonLines, target, removeTree).status, ExportStatus::Written);
  EXPECT_NE(Slurp(target).find("HIT again"), std::string::npos);
  MakeTree(d);
  const Exported again = RunAndExport(d, 1, 0, false, removeTree);
  EXPECT_EQ(again.bytes[2].find("a hit on line 3"), std::string::npos) << "searched again, and found gone";
}

TEST(ExportStream, AFailedOrDroppedExportLeavesTheTargetAsItWas) {
  TempFolder d;
  MakeTree(d);
  d.Write("out/old.csv", "the old export\n");
  const std::string old = d.Path("out/old.csv");
  const auto onlyTheOldFile = [&] {
    size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(d.Path("out"))) ++entries;
    EXPECT_EQ(entries, 1u) << "a file was left beside the target";
    EXPECT_EQ(Slurp(old), "the old export\n");
  };
  // A run whose export is dropped before its end (a signal, an exception).
  for (ExportFormat format : {ExportFormat::Csv, ExportFormat::Html}) {
    MainGlobals globals;
    InitMainGlobals(globals);
    {
      ExportStream stream;
      ExportDestination destination{old, -1, format, LinesOf(globals, 0)};
      ASSERT_EQ(stream.Begin(destination), "");
      stream.Add(std::string(3 << 20, 'x'));  // past what is held before it is written
      stream.AddRow(ResultRow{});
    }
    onlyTheOldFile();
    RemovePrivateTempPath(globals);
  }
  // A descriptor that takes nothing: the write's failure is told, not lost.
  const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
  ASSERT_GE(full, 0);
  const ExportOutcome outcome = RunStreamed(d, 4, 0, ExportFormat::JsonLines, "standard output", {}, full);
  ::close(full);
  EXPECT_EQ(outcome.status, ExportStatus::Failed);
  EXPECT_EQ(outcome.error.rfind("Cannot write standard output: No space left on device", 0), 0u) << outcome.error;
  // A folder in the target's place is refused before the run begins.
  EXPECT_EQ(RunStreamed(d, 1, 0, ExportFormat::Csv, d.Path("out")).status, ExportStatus::Failed);
  onlyTheOldFile();
}

}  // namespace
}  // namespace gleaner
