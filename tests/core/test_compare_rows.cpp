// The order of the file list for a header click: each column's rule, the
// direction, and rows that compare equal keeping their order.
#include <gtest/gtest.h>

#include "core/results/compare_rows.h"

namespace gleaner {
namespace {

// Cells: name, directory, matches, type, size, shown date, extracted, time.
QStringList Row(const char* name, const char* directory = "/d/", const char* matches = "1",
                const char* type = "T", const char* size = "1", const char* written = "0") {
  return {name, directory, matches, type, size, "01/01/99  0:00", "", written};
}

TEST(CompareResultRows, EachColumnsRule) {
  struct Case {
    int column;
    QStringList a, b;
    int ascending;  // sign of the result with direction 1
  };
  const Case cases[] = {
      {0, Row("apple"), Row("Banana"), -1},
      {0, Row("README.txt"), Row("readme.TXT"), 0},  // letter case alone: equal
      {0, Row("b10"), Row("b9"), -1},                // names are text, not numbers
      {1, Row("x", "/a/Zeta/"), Row("x", "/a/alpha/"), 1},
      {1, Row("x", "/A/"), Row("x", "/a/"), 0},
      {2, Row("x", "/d/", "9"), Row("x", "/d/", "10"), -1},
      {2, Row("x", "/d/", "7"), Row("x", "/d/", "7"), 0},
      {3, Row("x", "/d/", "1", "B"), Row("x", "/d/", "1", "T"), -1},
      {4, Row("x", "/d/", "1", "T", "9"), Row("x", "/d/", "1", "T", "10"), -1},
      {4, Row("x", "/d/", "1", "T", "4294967296"), Row("x", "/d/", "1", "T", "4294967295"), 1},
      {4, Row("x", "/d/", "1", "T", "junk"), Row("x", "/d/", "1", "T", "1"), -1},  // junk reads 0
      // 31/12/1999 against 1/1/2005: the shown two-digit years would say
      // otherwise; the unshown time decides.
      {5, Row("x", "/d/", "1", "T", "1", "946594800"), Row("x", "/d/", "1", "T", "1", "1104534000"), -1},
      {5, Row("x", "/d/", "1", "T", "1", "-86400"), Row("x", "/d/", "1", "T", "1", "0"), -1},
      {5, Row("x", "/d/", "1", "T", "1", ""), Row("x", "/d/", "1", "T", "1", "-86400"), -1},
      {6, Row("a"), Row("b"), 0},  // no such column: all equal
      {-1, Row("a"), Row("b"), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.column);
    SCOPED_TRACE(c.a.join('|').toStdString() + " vs " + c.b.join('|').toStdString());
    const auto sign = [](int v) { return (v > 0) - (v < 0); };
    EXPECT_EQ(sign(CompareResultRows(c.a, c.b, c.column, 1)), c.ascending);
    EXPECT_EQ(sign(CompareResultRows(c.a, c.b, c.column, -1)), -c.ascending);
    EXPECT_EQ(sign(CompareResultRows(c.b, c.a, c.column, 1)), -c.ascending);
  }
}

TEST(ResultRowOrder, SortsByTheColumnAndKeepsEqualRowsInTheirOrder) {
  const std::vector<QStringList> rows = {
      Row("b.txt", "/one/", "3"), Row("A.txt", "/two/", "10"), Row("a.TXT", "/one/", "3"),
      Row("c.txt", "/two/", "9"),
  };
  struct Case {
    int column, direction;
    std::vector<int> order;
  };
  const Case cases[] = {
      {0, 1, {1, 2, 0, 3}},   // A.txt and a.TXT equal: found order kept
      {0, -1, {3, 0, 1, 2}},  // descending keeps equal rows in order too
      {1, 1, {0, 2, 1, 3}},
      {2, 1, {0, 2, 3, 1}},
      {2, -1, {1, 3, 0, 2}},
      {7, 1, {0, 1, 2, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.column << " " << c.direction);
    EXPECT_EQ(ResultRowOrder(rows, c.column, c.direction), c.order);
  }
  // Agrees with the pairwise comparison on every column.
  for (int column = 0; column <= 5; ++column) {
    const std::vector<int> order = ResultRowOrder(rows, column, 1);
    for (size_t i = 1; i < order.size(); ++i) {
      EXPECT_LE(CompareResultRows(rows[order[i - 1]], rows[order[i]], column, 1), 0) << column;
    }
  }
  EXPECT_TRUE(ResultRowOrder({}, 0, 1).empty());
}

}  // namespace
}  // namespace gleaner
