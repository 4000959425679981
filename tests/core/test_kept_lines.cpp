// The run's kept lines are handed to an export only while they are still
// the lines it would find: the same request, the run's own rows, nothing
// cleared since, and no more than the budget holds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/export/kept_lines.h"

namespace gleaner {
namespace {

ResultRow RowOf(const std::string& name, const std::string& matches) {
  ResultRow row;
  row.FileName = name;
  row.Directory = "/d/";
  row.Matches = matches;
  row.Type = "T";
  row.Size = "10";
  row.WriteTime = "1000";
  return row;
}

std::vector<MatchLine> LinesOf(const std::string& text) { return {{"1", text, false}}; }

TEST(KeptLines, AreGivenOnlyWhileTheyAreStillTheRunsLines) {
  MatchListRequest request;
  request.pattern = "hit";
  MatchListRequest otherCase = request;
  otherCase.caseSensitive = true;
  MatchListRequest otherContext = request;
  otherContext.contextLines = 1;
  const ResultRow a = RowOf("a", "1");
  const ResultRow b = RowOf("b", "2");
  ResultRow bChanged = b;
  bChanged.Size = "11";

  const struct {
    const char* what;
    std::vector<ResultRow> listed;
    MatchListRequest asked;
    size_t budget;
    bool cleared;
    std::vector<std::string> expected;  // each listed row's kept text, "" for none
  } cases[] = {
      {"the run's rows", {a, b}, request, 1 << 20, false, {"a hit", "b hit"}},
      {"sorted", {b, a}, request, 1 << 20, false, {"b hit", "a hit"}},
      {"a row twice (two masks)", {a, a}, request, 1 << 20, false, {"a hit", "a hit"}},
      {"a row not the run's", {a, RowOf("c", "1")}, request, 1 << 20, false, {"a hit", ""}},
      {"a row the run listed no lines of", {a, RowOf("d", "1")}, request, 1 << 20, false, {"a hit", ""}},
      {"a row changed since", {a, bChanged}, request, 1 << 20, false, {"a hit", ""}},
      {"another case", {a, b}, otherCase, 1 << 20, false, {"", ""}},
      {"another context", {a, b}, otherContext, 1 << 20, false, {"", ""}},
      {"cleared by a replace", {a, b}, request, 1 << 20, true, {"", ""}},
      {"past the budget", {a, b}, request, 300, false, {"", ""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    KeptLines kept;
    kept.Begin(request, c.budget);
    kept.Row(a);
    kept.Lines(LinesOf("a hit"));
    kept.Row(b);
    kept.Lines(LinesOf("b hit"));
    kept.Row(RowOf("d", "1"));  // a document: its count listed no lines
    if (c.cleared) kept.Clear();
    EXPECT_EQ(kept.Full()->load(), c.budget < 1000) << "the run is to list no more";
    const KeptLines::Lookup lookup = kept.For(c.listed, c.asked);
    for (size_t row = 0; row < c.listed.size(); ++row) {
      const std::vector<MatchLine>* lines = lookup ? lookup(row) : nullptr;
      EXPECT_EQ(lines == nullptr ? std::string() : lines->at(0).Text, c.expected[row]) << "row " << row;
    }
  }
  // A new run forgets the last one's lines.
  KeptLines kept;
  kept.Begin(request);
  kept.Row(a);
  kept.Lines(LinesOf("a hit"));
  kept.Begin(request);
  const KeptLines::Lookup lookup = kept.For({a}, request);
  EXPECT_EQ(lookup ? lookup(0) : nullptr, nullptr);
}

}  // namespace
}  // namespace gleaner
