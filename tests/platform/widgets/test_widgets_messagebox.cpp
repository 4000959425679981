// The message-box road: a box without a caption of its own takes the
// application's title, a handler stands in for the real box, and the real
// box leaves its caption room in the title bar.
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>

#include "tests/ui/qt_main.h"
#include "tests/ui/fixtures.h"

namespace gleaner::testing {
namespace {

TEST(MessageBox, ABoxWithoutCaptionTakesTheApplicationTitle) {
  TestApplication();
  SetApplicationTitle("Gleaner");
  BoxRecorder recorder(BoxAnswer::No);
  QWidget owner;
  EXPECT_EQ(ShowMessageBox(&owner, "text", "", BoxIcon::Question, BoxButtons::YesNo), BoxAnswer::No);
  EXPECT_EQ(ShowMessageBox(nullptr, "more", "Warning"), BoxAnswer::No);
  ASSERT_EQ(recorder.boxes.size(), 2u);
  EXPECT_EQ(recorder.boxes[0].caption, "Gleaner");
  EXPECT_EQ(recorder.boxes[0].owner, &owner);
  EXPECT_EQ(recorder.boxes[0].buttons, BoxButtons::YesNo);
  EXPECT_EQ(recorder.boxes[1].caption, "Warning");
}

TEST(MessageBox, ARealBoxIsWideEnoughForItsCaptionBesideTheTitleBarsButtons) {
  TestApplication();
  for (const QString& caption : {QStringLiteral("Message"), QStringLiteral("Zip File Error"),
                                QStringLiteral("The settings file could not be read back")}) {
    SCOPED_TRACE(caption.toStdString());
    int width = 0;
    QFont font;
    QTimer::singleShot(0, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (box == nullptr) return;
      width = box->width();
      font = box->font();
      box->accept();
    });
    ShowMessageBox(nullptr, "Search saved", caption, BoxIcon::Information);
    font.setBold(true);
    const QFontMetrics title(font);
    // A title bar's icon and three buttons take at least six lines' worth.
    EXPECT_GE(width, title.horizontalAdvance(caption) + 6 * title.height());
  }
}

}  // namespace
}  // namespace gleaner::testing
