// The order of the file list's rows for a header click: the comparison of
// two rows by one column, and the stable order of a whole list.
//
// Rows are the list's cells (ResultCell positions). By column:
//   0 File Name, 1 Directory, 3 Type: the texts without regard to letter
//     case, in the user's locale order (names that differ only in letter
//     case are equal; ascending puts "B" before "T").
//   2 Matches, 4 Size: the texts read as decimal integers (a text that is
//     not one reads as 0), so 9 goes before 10.
//   5 Date/Time: the unshown write time (seconds since 1970), never the
//     shown text, whose two-digit years would put 1999 after 2005; a row
//     without it goes before every dated row.
// SORTDIRECTION 1 is ascending, -1 descending (any other value counts by its
// sign; 0 as ascending). Rows that compare equal keep their order, so a sort
// by a second column groups without shuffling the first.
//
// Failure: none; a column outside 0..5 compares every pair equal and leaves
// the order as it is. Window-free and stateless; safe from any thread.
#pragma once

#include <QStringList>
#include <vector>

namespace gleaner {

enum ResultCell : int {
  kCellFileName = 0,
  kCellDirectory = 1,
  kCellMatches = 2,
  kCellType = 3,
  kCellSize = 4,
  kCellDateTime = 5,
  kCellExtractedPath = 6,
  kCellWriteTime = 7,
};

// Negative when A goes before B for COLUMN in SORTDIRECTION, positive when
// after, 0 when equal.
int CompareResultRows(const QStringList& a, const QStringList& b, int column, int sortDirection);

// The stable order of ROWS for COLUMN: entry N is the index in ROWS of the
// row that goes to place N.
std::vector<int> ResultRowOrder(const std::vector<QStringList>& rows, int column, int sortDirection);

}  // namespace gleaner
