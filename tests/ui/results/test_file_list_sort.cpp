// Header clicks on the file list: one direction shared by every column and
// turned after each sort, numbers and dates compared as such, and rows that
// move whole (their unshown cells too) and keep their order when equal.
#include <QHeaderView>
#include <QTest>
#include <map>
#include <fcntl.h>
#include <sys/stat.h>

#include "ui/test_search_fixture.h"

namespace gleaner::testing {
namespace {

std::time_t Local(int year, int month, int day) {
  std::tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = 12;
  t.tm_isdst = -1;
  return std::mktime(&t);
}

class FileListSortTest : public SearchWindowTest {
 protected:
  void WriteDated(const std::string& relative, const std::string& bytes, std::time_t when) {
    const std::string path = Write(relative, bytes);
    const timespec times[2] = {{when, 0}, {when, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
  }

  void ClickHeader(int column) {
    QHeaderView* header = frm->lstFiles1->horizontalHeader();
    const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                    header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
  }
};

TEST_F(FileListSortTest, TheSortTable) {
  WriteDated("alpha.txt", "abc 56789", Local(1999, 12, 31));         // 9 bytes
  WriteDated("beta.txt", "abc 567890", Local(2005, 1, 1));           // 10 bytes
  WriteDated("gamma.bin", "\x01" "abc 5678901", Local(1985, 5, 5));  // 12 bytes, binary
  WriteDated("sub/ALPHA.txt", "abc 5678901", Local(2010, 6, 1));     // 11 bytes
  frm->chkInclSub->setChecked(true);
  Search("abc");
  ASSERT_EQ(frm->lstFiles1->RowCount(), 4);
  std::map<std::string, QStringList> whole;  // every cell of each row, by path
  const std::vector<std::string> found = RowPaths();
  for (int row = 0; row < 4; ++row) whole[found[row]] = frm->lstFiles1->Row(row);
  frm->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(frm.get()));
  frm->lstFiles1->SelectRow(1);
  const std::string selected = found[1];

  struct Step {
    int column;
    std::vector<std::string> rows;
  };
  using P = std::vector<std::string>;
  const Step steps[] = {
      {0, P{"alpha.txt", "sub/ALPHA.txt", "beta.txt", "gamma.bin"}},  // first click: ascending
      {4, P{"gamma.bin", "sub/ALPHA.txt", "beta.txt", "alpha.txt"}},  // another column: descending
      {4, P{"alpha.txt", "beta.txt", "sub/ALPHA.txt", "gamma.bin"}},  // 9 before 10 bytes
      {5, P{"sub/ALPHA.txt", "beta.txt", "alpha.txt", "gamma.bin"}},
      {5, P{"gamma.bin", "alpha.txt", "beta.txt", "sub/ALPHA.txt"}},  // 1999 before 2005
      {3, P{"alpha.txt", "beta.txt", "sub/ALPHA.txt", "gamma.bin"}},  // T first, order kept
      {2, P{"alpha.txt", "beta.txt", "sub/ALPHA.txt", "gamma.bin"}},  // all 1: nothing moves
      {1, P{"sub/ALPHA.txt", "alpha.txt", "beta.txt", "gamma.bin"}},
      // ALPHA and alpha are equal: each of the two orders they came in holds.
      {0, P{"sub/ALPHA.txt", "alpha.txt", "beta.txt", "gamma.bin"}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.column);
    ClickHeader(step.column);
    EXPECT_EQ(RowPaths(), step.rows);
    for (int row = 0; row < 4; ++row) {
      EXPECT_EQ(frm->lstFiles1->Row(row), whole[step.rows[row]]);
    }
    EXPECT_EQ(RowPaths()[frm->lstFiles1->SelectedRow()], selected);
  }
  EXPECT_EQ(frm->Globals().SortDirection, -1);
  // The shown years have two digits; the order came from the real dates.
  const QString shown = frm->lstFiles1->Text(1, 5);
  EXPECT_TRUE(shown.contains("99") && !shown.contains("1999")) << shown.toStdString();
}

}  // namespace
}  // namespace gleaner
