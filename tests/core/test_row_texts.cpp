// Row texts carry file paths as bytes: whatever a name holds comes back
// unchanged from the list's texts.
#include <gtest/gtest.h>

#include <string>

#include "core/search/result_row.h"
#include "core/search/row_texts.h"

namespace gleaner::testing {
namespace {

TEST(RowTexts, EveryPathSurvivesTheTripThroughText) {
  const std::string paths[] = {
      "/d/plain.txt",
      "/d/caf\xC3\xA9.txt",          // valid UTF-8
      "/d/caf\xE9.txt",              // a Latin-1 byte, not UTF-8
      "\xEF\xBB\xBF" "bom.txt",      // a name that begins with a byte-order mark
      "/d/\xEF\xBB\xBF\xFF.txt",     // a mark after the start, then a bad byte
      std::string("/d/nul\0x", 8),
  };
  for (const std::string& path : paths) {
    EXPECT_EQ(TextToPath(PathToText(path)), path) << path;
  }
}

ResultRow Row(std::string name, std::string directory, std::string date, std::string extracted = "") {
  ResultRow row;
  row.FileName = std::move(name);
  row.Directory = std::move(directory);
  row.Matches = "3";
  row.Type = "T";
  row.Size = "120";
  row.DateTime = std::move(date);
  row.ExtractedPath = std::move(extracted);
  row.WriteTime = "1700000000";
  return row;
}

TEST(RowTexts, RowsMadeOneAfterAnotherHaveTheSameTextsAndShareTheRepeatedOnes) {
  const ResultRow rows[] = {
      Row("a.c", "/src/", "24/12/26 10:00"),
      Row("b.c", "/src/", "24/12/26 10:00"),
      Row("caf\xE9.c", "/src/\xFF/", "24/12/26 10:00", "/tmp/x/caf\xE9.c"),
      Row("d.c", "/src/\xFF/", "25/12/26 09:30"),
      Row("e.c", "/src/", "25/12/26 09:30"),
  };
  SharedRowTexts shared;
  QStringList before;
  for (const ResultRow& row : rows) {
    SCOPED_TRACE(row.FileName);
    const QStringList texts = shared.Make(row);
    const QStringList alone = RowTexts(row);
    ASSERT_EQ(texts, alone);
    for (int cell = 0; cell < texts.size(); ++cell) {
      EXPECT_EQ(texts[cell].isNull(), alone[cell].isNull()) << cell;
      // A cell as the row before had it holds no copy of its own.
      if (!before.isEmpty() && !texts[cell].isEmpty() && texts[cell] == before[cell]) {
        EXPECT_EQ(texts[cell].constData(), before[cell].constData()) << cell;
      }
    }
    before = texts;
  }
}

}  // namespace
}  // namespace gleaner::testing
