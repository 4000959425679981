// The note under the search field while a "-" there is not a hyphen: shown
// as the text is typed on a row the lists give up, gone with Literal or an
// escaped "-" and its row with it, and the search still runs as typed.
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QTest>

#include "ui/test_search_fixture.h"

namespace gleaner::testing {
namespace {

class HyphenNoteTest : public SearchWindowTest {};

TEST_F(HyphenNoteTest, ADashBetweenLettersIsToldUnderTheFieldWithoutStoppingTheSearch) {
  Write("joined.txt", "pmruntime\n");
  Write("hyphen.txt", "pm-runtime\n");
  frm->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(frm.get()));
  QLabel* note = frm->lblHyphenNote;
  EXPECT_FALSE(note->isVisible());
  const QRect files = frm->lstFiles1->geometry(), lines = frm->lstLines1->geometry();
  const QRect panel = frm->pnlBottom->geometry();
  QTest::keyClicks(frm->cboSearch->lineEdit(), "pm-runtime");
  ASSERT_TRUE(note->isVisible());
  const std::string told = "\"-\" makes the \"m\" before it optional; tick Literal to search for a hyphen";
  EXPECT_EQ(note->text().toStdString(), told);
  EXPECT_EQ(note->accessibleDescription().toStdString(), told);
  EXPECT_FALSE(note->accessibleName().isEmpty());
  // In the field's column, on a row of its own under the panel's controls
  // that the lists gave up, whole inside the window.
  const QRect field = frm->cboSearch->geometry();
  EXPECT_EQ(note->geometry().left(), field.left());
  EXPECT_GT(note->geometry().top(), frm->GroupBox6->geometry().bottom());
  EXPECT_GE(note->height(), note->heightForWidth(note->width()));
  EXPECT_TRUE(frm->Client->rect().contains(QRect(note->mapTo(frm->Client, QPoint()), note->size())));
  const int row = frm->pnlBottom->height() - panel.height();
  EXPECT_GE(row, note->height());
  EXPECT_EQ(frm->pnlBottom->geometry(), panel.adjusted(0, -row, 0, 0));
  EXPECT_EQ(frm->lstFiles1->height() + frm->lstLines1->height(), files.height() + lines.height() - row);

  // The search runs as typed, and finds what the syntax says.
  Search("pm-runtime");
  EXPECT_EQ(RowPaths(), std::vector<std::string>{"joined.txt"});
  EXPECT_TRUE(note->isVisible());

  frm->chkLiteral->setChecked(true);
  EXPECT_FALSE(note->isVisible());
  frm->chkLiteral->setChecked(false);
  EXPECT_TRUE(note->isVisible());
  frm->cboSearch->setEditText("pm\\-runtime");
  EXPECT_FALSE(note->isVisible());
  // The row goes with the note.
  EXPECT_EQ(frm->lstFiles1->geometry(), files);
  EXPECT_EQ(frm->lstLines1->geometry(), lines);
  EXPECT_EQ(frm->pnlBottom->geometry(), panel);
}

}  // namespace
}  // namespace gleaner::testing
