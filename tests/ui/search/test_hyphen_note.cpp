// The note under the search field while a "-" there is not a hyphen: shown
// as the text is typed, gone with Literal or an escaped "-", and the search
// still runs as typed.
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
  QTest::keyClicks(frm->cboSearch->lineEdit(), "pm-runtime");
  ASSERT_TRUE(note->isVisible());
  const std::string told = "\"-\" makes the \"m\" before it optional; tick Literal to search for a hyphen";
  EXPECT_EQ(note->text().toStdString(), told);
  EXPECT_EQ(note->accessibleDescription().toStdString(), told);
  EXPECT_FALSE(note->accessibleName().isEmpty());
  // Just under the field, whole inside the window.
  const QRect field = frm->cboSearch->geometry();
  EXPECT_EQ(note->geometry().left(), field.left());
  EXPECT_GT(note->geometry().top(), field.bottom());
  EXPECT_GE(note->width(), note->sizeHint().width());
  EXPECT_TRUE(frm->Client->rect().contains(QRect(note->mapTo(frm->Client, QPoint()), note->size())));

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
}

}  // namespace
}  // namespace gleaner::testing
