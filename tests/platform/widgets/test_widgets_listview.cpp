// The report-style list: rows read back as appended (also before the view
// has been handed them), selection by row, and appending that stays fast
// while the list grows and the window keeps processing its messages.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTest>

#include "platform/widgets/ListView.h"
#include "tests/ui/qt_main.h"

namespace gleaner::testing {
namespace {

class ListViewTest : public ::testing::Test {
 protected:
  ListViewTest() {
    list.SetColumns({"File Name", "Directory", "Matches"});
    list.SetColumnAlignment(2, Qt::AlignRight);
  }
  QApplication& application = TestApplication();
  TListView list;
};

TEST_F(ListViewTest, ReadersSeeEveryAppendedRowAtOnce) {
  list.AddRow("a.txt", {"/x/", "3"});
  list.AddRow("b.txt", {"/y/"});
  ASSERT_EQ(list.RowCount(), 2);
  EXPECT_EQ(list.Row(0), (QStringList{"a.txt", "/x/", "3"}));
  EXPECT_EQ(list.Text(1, 1), "/y/");
  EXPECT_EQ(list.Text(1, 2), "");   // a missing sub-value reads empty
  EXPECT_EQ(list.Text(5, 0), "");   // so does a row that is not there
  list.SelectRow(1);                // a row not yet painted can be selected
  EXPECT_EQ(list.SelectedRow(), 1);
  EXPECT_EQ(list.model()->rowCount(), 2);
  list.SelectRow(-1);
  EXPECT_EQ(list.SelectedRow(), -1);
  list.Clear();
  EXPECT_EQ(list.RowCount(), 0);
  EXPECT_EQ(list.SelectedRow(), -1);
}

TEST_F(ListViewTest, TheViewIsHandedPendingRowsWithinABatchInterval) {
  list.show();
  list.AddRow("a.txt", {});
  list.AddRow("b.txt", {});
  QTRY_COMPARE_WITH_TIMEOUT(list.model()->rowCount(), 2, 5 * ListRows::kBatchMs);
  EXPECT_EQ(list.model()->data(list.model()->index(0, 2), Qt::TextAlignmentRole).toInt(),
            int(Qt::AlignRight | Qt::AlignVCenter));
}

TEST_F(ListViewTest, AppendingTensOfThousandsOfRowsWhileShownStaysFast) {
  list.resize(600, 200);
  list.show();
  QElapsedTimer timer;
  timer.start();
  for (int row = 0; row < 30000; ++row) {
    list.AddRow(QString::number(row), {"/some/folder/", "1"});
    QCoreApplication::processEvents();  // as the search run does once per file
  }
  EXPECT_EQ(list.RowCount(), 30000);
  // Handing rows over one by one takes minutes here; batched, seconds even
  // under the sanitizers.
  EXPECT_LT(timer.elapsed(), 20000);
}

}  // namespace
}  // namespace gleaner::testing
