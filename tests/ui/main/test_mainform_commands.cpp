// The main window's own commands: the token list, the drive selector, label
// accelerators, the help and About commands, Exit, and what closing the
// window leaves on disk.
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <fstream>

#include "platform/widgets/DirectoryListBox.h"
#include "platform/widgets/DriveComboBox.h"
#include "ui/print/Print.h"
#include "ui/shell/About.h"
#include "ui/ui_fixture.h"

namespace gleaner::testing {
namespace {

namespace fs = std::filesystem;

// The stream is a temporary, so the file is flushed and closed by the end of the statement and
// whole for the next line of a test. The folder has to exist already: a stream that cannot open
// drops the text silently.
void WriteFile(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

// isAncestorOf is false for the control itself, so both cases are asked; a composite control
// counts as focused when a widget inside it has the focus. With no focus widget at all the answer
// is false.
bool FocusIsIn(const QWidget* control) {
  const QWidget* focus = QApplication::focusWidget();
  return focus != nullptr && (focus == control || control->isAncestorOf(focus));
}

TEST(TokenList, EachItemAppendsItsTokenAtTheEndOfTheSearchText) {
  auto frm = MakeMainWindow();
  // Same order as the items of the drop-down, since the index is all that links the two. The count
  // is asserted before the loop, which reads this array up to index 12.
  const char* tokens[] = {"^", "$", ".", "*", "+", "[]", "[^]", "-", "\\", "|", "&", "\\<", "\\>"};
  ASSERT_EQ(frm->cboRegExp->count(), 13);
  for (int index = 0; index < 13; ++index) {
    SCOPED_TRACE(frm->cboRegExp->itemText(index).toStdString());
    frm->cboSearch->setEditText("abc");
    frm->cboSearch->lineEdit()->setCursorPosition(1);  // the caret does not matter
    // Selecting an item from code does not emit activated, so the test emits it by hand, as a
    // user's choice would.
    emit frm->cboRegExp->activated(index);
    EXPECT_EQ(frm->cboSearch->currentText(), QString("abc") + tokens[index]);
    EXPECT_EQ(frm->cboSearch->count(), 0);  // no history entry
  }
}

TEST(TokenList, ChoosingByKeyboardAppendsOneTokenPerChoice) {
  auto frm = MakeMainWindow();
  frm->show();
  frm->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(frm.get()));
  frm->cboRegExp->setFocus();
  // With nothing selected at the start, the first Down reaches item 0, "^", and the second item 1,
  // "$". Each step counts as a choice, so both tokens land in the empty search text.
  QTest::keyClick(frm->cboRegExp, Qt::Key_Down);
  QTest::keyClick(frm->cboRegExp, Qt::Key_Down);
  EXPECT_EQ(frm->cboSearch->currentText(), "^$");
  EXPECT_TRUE(frm->cboRegExp->hasFocus());  // the focus stays where it was
}

TEST(DriveSelector, ChoosingAMountPointOpensItInTheFolderList) {
  TempDir mount;
  auto frm = MakeMainWindow();
  const std::string start = frm->Dir1->Directory();
  frm->Drive1->SetMountPoints({"/", mount.path()});
  EXPECT_EQ(frm->Dir1->Directory(), start);  // refilling the list chooses nothing
  // Unlike the token list, this box acts on a change of index made from code, so no signal is
  // emitted by hand here.
  frm->Drive1->setCurrentIndex(1);
  EXPECT_EQ(frm->Dir1->Directory(), mount.path());
  frm->Drive1->setCurrentIndex(0);
  EXPECT_EQ(frm->Dir1->Directory(), "/");
}

TEST(Accelerators, AltAndTheUnderlinedLetterOfALabelFocusItsControl) {
  auto frm = MakeMainWindow();
  frm->show();
  frm->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(frm.get()));
  struct Case { Qt::Key key; QWidget* control; };
  for (const Case& c : {Case{Qt::Key_E, frm->cboSearch}, Case{Qt::Key_R, frm->cboRegExp},
                        Case{Qt::Key_L, frm->txtFilespec}, Case{Qt::Key_E, frm->cboSearch}}) {
    SCOPED_TRACE(c.control->objectName().toStdString());
    // Moving the focus away first keeps a control focused by an earlier round from passing the
    // check without its accelerator working.
    frm->Dir1->setFocus();
    QTest::keyClick(frm.get(), c.key, Qt::AltModifier);
    EXPECT_TRUE(FocusIsIn(c.control));
  }
}

TEST(HelpContents, AMissingHelpFileIsReportedAndOpensNothing) {
  TempDir dir;
  BoxRecorder recorder;
  auto frm = MakeMainWindow();
  frm->HelpFile = QString::fromStdString(dir.path() + "/SIFTER.HLP");
  frm->Contents1->trigger();
  ASSERT_EQ(recorder.boxes.size(), 1u);
  EXPECT_EQ(recorder.boxes[0].caption, "Error");
  EXPECT_EQ(recorder.boxes[0].owner, frm.get());
  EXPECT_TRUE(recorder.boxes[0].text.contains("SIFTER.HLP"));
  EXPECT_EQ(frm->findChild<QDialog*>("frmHelp"), nullptr);
}

TEST(HelpContents, OpensTheManualBesideTheProgramInAHelpWindow) {
  TempDir dir;
  BoxRecorder recorder;
  // The manual is looked for under the HelpFile name with ".html" added: SIFTER.HLP itself does
  // not exist in this folder.
  WriteFile(dir.path() + "/SIFTER.HLP.html",
            "<html><head><title>Gleaner Help</title></head><body><h1 id=contents>Contents</h1></body></html>");
  auto frm = MakeMainWindow();
  frm->HelpFile = QString::fromStdString(dir.path() + "/SIFTER.HLP");
  frm->Contents1->trigger();
  frm->Contents1->trigger();  // a second call reuses the window
  EXPECT_TRUE(recorder.boxes.empty());
  const auto windows = frm->findChildren<QDialog*>("frmHelp");
  ASSERT_EQ(windows.size(), 1);
  EXPECT_TRUE(windows[0]->isVisible());
  EXPECT_EQ(windows[0]->findChild<QTextBrowser*>()->documentTitle(), "Gleaner Help");
}

TEST(AboutBox, HelpAboutShowsItModallyAndOkClosesIt) {
  auto frm = MakeMainWindow();
  TfrmAbout about;
  TfrmPrint print;
  frm->SetCompanions(&about, &print);
  bool shownModally = false;
  // Queued before the trigger below, which does not return while the modal box is open. The timer
  // fires inside the box's own event loop, notes its state and presses OK; without it the test
  // would hang.
  QTimer::singleShot(0, &about, [&] {
    shownModally = about.isVisible() && about.isModal();
    about.cmdOK->click();
  });
  frm->About1->trigger();
  EXPECT_TRUE(shownModally);
  EXPECT_EQ(about.result(), QDialog::Accepted);
  EXPECT_FALSE(about.isVisible());
  EXPECT_EQ(about.windowTitle(), "About");
  EXPECT_EQ(about.size(), QSize(367, 181));
  EXPECT_EQ(about.cmdOK->geometry(), QRect(137, 142, 92, 30));
  EXPECT_TRUE(about.cmdOK->isDefault());
}

TEST(Exit, ClosesTheMainWindow) {
  auto frm = MakeMainWindow();
  // A window not yet shown is invisible anyway, and the check after Exit would then prove nothing.
  frm->show();
  frm->Exit1->trigger();
  EXPECT_FALSE(frm->isVisible());
}

TEST(Refresh, TheFolderListSeesAFolderMadeSinceItWasRead) {
  TempDir dir;
  auto frm = MakeMainWindow();
  ASSERT_TRUE(frm->Dir1->SetDirectory(dir.path()));
  const int before = frm->Dir1->count();
  dir.Make("new");
  // The list does not watch the disk: the new folder stays out of it until Refresh reads the
  // directory again.
  EXPECT_EQ(frm->Dir1->count(), before);
  frm->Refresh1->trigger();
  EXPECT_EQ(frm->Dir1->count(), before + 1);
}

// Closing the window deletes every listed extraction folder as one path.
class FormClose : public ::testing::Test {
 protected:
  // Declared before the window and so destroyed after it: the folder and the recorder are still
  // there while the window is torn down.
  TempDir dir;
  BoxRecorder recorder;
  std::unique_ptr<TfrmMain> frm = MakeMainWindow();

  std::string At(const std::string& name) const { return dir.path() + "/" + name; }
};

TEST_F(FormClose, DeletesEachListedFolderWithItsContentsAndNothingElse) {
  // The comma is the point of "a,b": were the listed path split at it, the folders "a" and "b"
  // could be taken instead, so both exist here and must survive.
  for (const char* name : {"a,b/inner", "c/deep/er", "a", "b", "keep"}) dir.Make(name);
  WriteFile(At("a,b/inner/member.txt"), "x");
  WriteFile(At("a/file.txt"), "survives");
  // "missing" is never made; a listed folder that is already gone must not raise a message box.
  frm->Globals().TempFolders = {At("a,b"), At("c"), At("missing")};
  // A copy, so that the path can still be checked after the window has closed and removed its
  // private folder.
  const std::string privateTemp = frm->Globals().TempPath;
  ASSERT_TRUE(fs::is_directory(privateTemp));

  frm->show();
  EXPECT_TRUE(frm->close());

  EXPECT_FALSE(fs::exists(At("a,b")));
  EXPECT_FALSE(fs::exists(At("c")));
  for (const char* name : {"a", "b", "keep", "a/file.txt"}) EXPECT_TRUE(fs::exists(At(name))) << name;
  EXPECT_FALSE(fs::exists(privateTemp));
  EXPECT_TRUE(recorder.boxes.empty());
}

TEST_F(FormClose, WithNoListedFoldersLeavesTheDiskAlone) {
  dir.Make("a/b");
  frm->show();
  EXPECT_TRUE(frm->close());
  EXPECT_TRUE(fs::is_directory(At("a/b")));
  EXPECT_TRUE(recorder.boxes.empty());
}

}  // namespace
}  // namespace gleaner::testing
