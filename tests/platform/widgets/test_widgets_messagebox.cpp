// The message-box road: a box without a caption of its own takes the
// application's title, and a handler stands in for the real box.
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

}  // namespace
}  // namespace gleaner::testing
