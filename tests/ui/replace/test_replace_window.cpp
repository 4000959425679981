// Replace through the real main window, offscreen: File, Replace... after a
// search, the replacement text, the preview's files and changes with their
// boxes, one file and one change unticked, Apply, the summary, and File,
// Undo Replace; every control of the two windows named for a reader.
#include <QAccessible>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <functional>

#include "ui/accessibility_walk.h"
#include "core/fixture.h"
#include "ui/test_search_fixture.h"
#include "ui/replace/ReplaceDialog.h"
#include "ui/replace/ReplacePreview.h"

namespace gleaner::testing {
namespace {

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class ReplaceWindowTest : public SearchWindowTest {
 protected:
  ReplaceWindowTest() { qputenv("XDG_STATE_HOME", QByteArray::fromStdString(state.Root())); }
  ~ReplaceWindowTest() override { qunsetenv("XDG_STATE_HOME"); }

  // Runs STEP on the modal window of type T once it is up.
  template <typename T>
  void WhenUp(std::function<void(T&)> step) {
    QTimer::singleShot(0, frm.get(), [this, step] {
      auto* window = qobject_cast<T*>(QApplication::activeModalWidget());
      if (window == nullptr) {
        WhenUp<T>(step);  // not up yet: look again at the next turn of the loop
        return;
      }
      step(*window);
    });
  }

  static void ExpectNamed(QWidget& window) {
    for (QAccessibleInterface* item : WalkAll(&window)) {
      auto* widget = qobject_cast<QWidget*>(item->object());
      if (widget == nullptr || !widget->isVisible() || !IsControl(item, widget)) continue;
      EXPECT_FALSE(SpokenName(item).isEmpty()) << widget->objectName().toStdString();
      if (!widget->toolTip().isEmpty()) {
        EXPECT_EQ(item->text(QAccessible::Description), widget->toolTip()) << widget->objectName().toStdString();
      }
    }
  }

  fixture::TempFolder state;
};

TEST_F(ReplaceWindowTest, ReplaceUntickApplyAndUndoThroughTheWindow) {
  const std::string a = Write("a.txt", "one color\ntwo color\n");
  const std::string b = Write("b.txt", "a color\n");
  const std::string c = Write("c.txt", "no match\n");
  Search("colou-r", "*.txt");
  ASSERT_EQ(frm->lstFiles1->RowCount(), 2);
  EXPECT_FALSE(frm->UndoReplace1->isEnabled());

  QString summary;
  int files = 0, changes = 0;
  WhenUp<TfrmReplace>([&](TfrmReplace& dialog) {
    ExpectNamed(dialog);
    EXPECT_EQ(dialog.txtReplacement->accessibleName(), "Replace with");
    dialog.txtReplacement->setText(QStringLiteral("hue"));
    WhenUp<TfrmReplacePreview>([&](TfrmReplacePreview& preview) {
      ExpectNamed(preview);
      QTreeWidget* tree = preview.treChanges;
      files = tree->topLevelItemCount();
      ASSERT_EQ(files, 2);
      QTreeWidgetItem* fileA = tree->topLevelItem(0)->text(0).endsWith("a.txt") ? tree->topLevelItem(0) : tree->topLevelItem(1);
      QTreeWidgetItem* fileB = fileA == tree->topLevelItem(0) ? tree->topLevelItem(1) : tree->topLevelItem(0);
      ASSERT_EQ(fileA->childCount(), 2);
      EXPECT_EQ(fileA->child(0)->text(1), "one color");
      EXPECT_EQ(fileA->child(0)->text(2), "one hue");
      EXPECT_EQ(preview.lblCounts->text(), "3 changes in 2 files to replace");
      fileA->child(1)->setCheckState(0, Qt::Unchecked);
      fileB->setCheckState(0, Qt::Unchecked);
      changes = preview.Preview().Changes();
      EXPECT_EQ(preview.lblCounts->text(), "1 change in 1 file to replace");
      preview.cmdApply->click();
      summary = preview.txtSummary->toPlainText();
      EXPECT_FALSE(preview.cmdApply->isEnabled());
      preview.cmdClose->click();
    });
    dialog.cmdPreview->click();
  });
  frm->Replace1Click();
  EXPECT_EQ(changes, 1);
  EXPECT_TRUE(summary.contains("1 file replaced")) << summary.toStdString();
  EXPECT_EQ(ReadAll(a), "one hue\ntwo color\n");
  EXPECT_EQ(ReadAll(b), "a color\n");
  EXPECT_EQ(ReadAll(c), "no match\n");
  EXPECT_TRUE(frm->UndoReplace1->isEnabled());

  BoxRecorder yes(BoxAnswer::Yes);
  frm->UndoReplace1Click();
  EXPECT_EQ(ReadAll(a), "one color\ntwo color\n");
  EXPECT_FALSE(frm->UndoReplace1->isEnabled());
}

TEST_F(ReplaceWindowTest, ASearchWithAndIsRefusedInWords) {
  Write("a.txt", "red and blue\n");
  Search("red&blue", "*.txt");
  ASSERT_EQ(frm->lstFiles1->RowCount(), 1);
  frm->Replace1Click();
  ASSERT_FALSE(BoxTexts().empty());
  EXPECT_NE(BoxTexts().back().find("'&'"), std::string::npos) << BoxTexts().back();
}

}  // namespace
}  // namespace gleaner::testing
