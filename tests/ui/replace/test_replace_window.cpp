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

#include <QListWidget>

#include "ui/accessibility_walk.h"
#include "core/fixture.h"
#include "core/replace/replace_fixture.h"
#include "tests/platform/widgets/launch_fixture.h"
#include "ui/test_search_fixture.h"
#include "ui/replace/ReplaceDialog.h"
#include "ui/replace/ReplacePreview.h"
#include "ui/replace/UndoSummary.h"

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

// An undo that leaves a file changed since the run names it with its kept
// backup, and Open backup opens that backup the way Open opens a listed
// file: the desktop's opener (a recording stand-in here) gets its path.
TEST_F(ReplaceWindowTest, UndoOpensTheKeptBackupOfAFileChangedSince) {
  StandInPrograms programs;
  programs.Script("xdg-mime", "echo stand-in.desktop");
  programs.Recorder("xdg-open");
  const std::string a = Write("a.txt", "a color\n");
  const std::string b = Write("b.txt", "b color\n");
  const ReplacePreview preview =
      PlanFiles(replace_test::Targets({a, b}), replace_test::Request("colou-r", "hue"));
  ASSERT_EQ(ApplyPlans(preview.files, ReplaceOptionsOf(frm->settings)).Count(FileFate::Replaced), 2);
  Write("b.txt", "b hue, edited since\n");
  frm->OfferUnfinishedReplace();  // enables Undo Replace as a start would
  ASSERT_TRUE(frm->UndoReplace1->isEnabled());

  std::optional<std::vector<std::string>> opened;
  std::string backupBytes;
  bool openedWhereRestored = true;
  WhenUp<TfrmUndoSummary>([&](TfrmUndoSummary& window) {
    ExpectNamed(window);
    ASSERT_EQ(window.lstFiles->count(), 2);
    EXPECT_TRUE(window.lstFiles->item(0)->text().startsWith("restored")) << window.lstFiles->item(0)->text().toStdString();
    EXPECT_TRUE(window.lstFiles->item(1)->text().startsWith("left")) << window.lstFiles->item(1)->text().toStdString();
    // The kept row is chosen at once; the restored one has nothing to open.
    EXPECT_EQ(window.lstFiles->currentRow(), 1);
    EXPECT_TRUE(window.cmdOpenBackup->isEnabled());
    window.cmdOpenBackup->click();
    opened = programs.ArgumentsOf("xdg-open");
    if (opened && opened->size() == 1) backupBytes = ReadAll(opened->front());
    window.lstFiles->setCurrentRow(0);
    openedWhereRestored = window.cmdOpenBackup->isEnabled();
    window.cmdOK->click();
  });
  BoxRecorder yes(BoxAnswer::Yes);
  frm->UndoReplace1Click();
  ASSERT_TRUE(opened.has_value()) << "the opener was not started";
  ASSERT_EQ(opened->size(), 1u);
  EXPECT_NE(opened->front().find("b.txt"), std::string::npos) << "named after its file: " << opened->front();
  EXPECT_EQ(backupBytes, "b color\n");
  EXPECT_FALSE(openedWhereRestored);
  EXPECT_EQ(ReadAll(a), "a color\n");
  EXPECT_EQ(ReadAll(b), "b hue, edited since\n");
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
