// Reaching a folder without the directory list: Ctrl+L's field with a
// typed, a pasted and a wrong path; a folder or a file dropped on the
// window; and the files the last run could not read, listed with why.
#include <QAction>
#include <QApplication>
#include <QAbstractItemView>
#include <QClipboard>
#include <QCompleter>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <filesystem>

#include "platform/widgets/DirectoryListBox.h"
#include "platform/widgets/ListView.h"
#include "ui/folders/GoToFolder.h"
#include "ui/search/NotSearched.h"
#include "ui/search/NotSearchedLink.h"
#include "ui/test_search_fixture.h"

namespace gleaner::testing {
namespace {

class GoToFolderTest : public SearchWindowTest {
 protected:
  void ShowActive() {
    frm->show();
    frm->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frm.get()));
  }
  // Presses Ctrl+L (or, with BYMENU, picks the menu item), then runs ACT on
  // the open field; false when none opened.
  bool WithField(const std::function<void(TfrmGoToFolder&)>& act, bool byMenu = true) {
    bool opened = false;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, [&] {
      auto* field = frm->findChild<TfrmGoToFolder*>();
      if (field == nullptr) return;
      opened = true;
      act(*field);
      if (field->isVisible()) field->reject();
    });
    timer.start(0);
    if (byMenu) {
      frm->GoToFolder1->trigger();
    } else {
      QTest::keyClick(frm->cboSearch, Qt::Key_L, Qt::ControlModifier);
    }
    return opened;
  }
};

TEST_F(GoToFolderTest, CtrlLGoesToATypedOrPastedFolderAndRefusesAnythingElse) {
  const std::string sub = tree.Make("src/lib");
  ASSERT_TRUE(frm->Dir1->SetDirectory(tree.path()));
  ShowActive();

  // Typed, relative to the folder the field opened on, which it shows.
  EXPECT_TRUE(WithField([&](TfrmGoToFolder& field) {
    EXPECT_EQ(field.txtFolder->text().toStdString(), tree.path());
    EXPECT_TRUE(field.txtFolder->hasSelectedText());
    QTest::keyClicks(field.txtFolder, "src/lib");
    QTest::keyClick(field.txtFolder, Qt::Key_Return);
    EXPECT_FALSE(field.isVisible());
  }, false));
  EXPECT_EQ(frm->Dir1->Directory(), sub);

  // Pasted whole.
  QApplication::clipboard()->setText(QString::fromStdString(tree.path()));
  EXPECT_TRUE(WithField([&](TfrmGoToFolder& field) {
    QTest::keyClick(field.txtFolder, Qt::Key_V, Qt::ControlModifier);
    field.cmdGo->click();
  }));
  EXPECT_EQ(frm->Dir1->Directory(), tree.path());

  // Not a folder: said so, the field stays open with the path kept.
  Write("file.txt", "x");
  for (const std::string& wrong : {tree.path() + "/file.txt", tree.path() + "/missing"}) {
    SCOPED_TRACE(wrong);
    boxes.boxes.clear();
    EXPECT_TRUE(WithField([&](TfrmGoToFolder& field) {
      field.txtFolder->setText(QString::fromStdString(wrong));
      field.cmdGo->click();
      EXPECT_TRUE(field.isVisible());
      EXPECT_EQ(field.txtFolder->text().toStdString(), wrong);
    }));
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].caption, "Error");
    EXPECT_EQ(boxes.boxes[0].text.toStdString(), "\"" + wrong + "\" is not a folder");
    EXPECT_EQ(frm->Dir1->Directory(), tree.path());
  }
}

TEST_F(GoToFolderTest, ReturnWithTheCompletionsOpenGoesToTheFolderTypedWhenItIsOne) {
  const std::string src = tree.Make("src");
  tree.Make("src2");
  tree.Make("srcs");
  ASSERT_TRUE(frm->Dir1->SetDirectory(tree.path()));
  ShowActive();
  const auto typeAndReturn = [&](const std::string& typed, bool goes) {
    return WithField([&](TfrmGoToFolder& field) {
      field.activateWindow();
      ASSERT_TRUE(QTest::qWaitForWindowActive(&field));
      // The completions come from a folder model that reads the disk on a
      // thread of its own; a user types slower than it reads.
      auto* folders = qobject_cast<QFileSystemModel*>(field.txtFolder->completer()->model());
      ASSERT_NE(folders, nullptr);
      const QModelIndex parent = folders->index(QString::fromStdString(tree.path()));
      folders->fetchMore(parent);
      ASSERT_TRUE(QTest::qWaitFor([&] { return folders->rowCount(parent) == 3; }, 30000));
      field.txtFolder->clear();
      QTest::keyClicks(field.txtFolder, QString::fromStdString(typed));
      QAbstractItemView* completions = field.txtFolder->completer()->popup();
      ASSERT_TRUE(QTest::qWaitFor([&] { return completions->isVisible(); }, 30000));
      QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Return);
      EXPECT_EQ(field.isVisible(), !goes);
    });
  };
  // "src" is a folder, and src2 and srcs begin with it.
  EXPECT_TRUE(typeAndReturn(tree.path() + "/src", true));
  EXPECT_EQ(frm->Dir1->Directory(), src);
  // "sr" is none: Return takes the completion and the field stays open.
  ASSERT_TRUE(frm->Dir1->SetDirectory(tree.path()));
  EXPECT_TRUE(typeAndReturn(tree.path() + "/sr", false));
  EXPECT_EQ(frm->Dir1->Directory(), tree.path());
  EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(GoToFolderTest, TheHomeSignAndRelativePathsAreReadFromWhereTheyStart) {
  EXPECT_EQ(TfrmGoToFolder::FolderOfTyped(" /usr/lib ", "/home"), "/usr/lib");
  EXPECT_EQ(TfrmGoToFolder::FolderOfTyped("lib", "/usr"), "/usr/lib");
  EXPECT_EQ(TfrmGoToFolder::FolderOfTyped("lib", "/"), "/lib");
  EXPECT_EQ(TfrmGoToFolder::FolderOfTyped("~", "/"), QDir::homePath().toStdString());
  EXPECT_EQ(TfrmGoToFolder::FolderOfTyped("~/x", "/"), QDir::homePath().toStdString() + "/x");
}

TEST_F(GoToFolderTest, ADroppedFolderIsGoneToAndADroppedFileGivesItsFolderAndName) {
  const std::string sub = tree.Make("docs");
  const std::string file = Write("docs/guide.txt", "x");
  ShowActive();
  const auto drop = [&](const std::string& path) {
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(path))});
    const QPoint at = frm->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(frm.get(), &enter);
    QDropEvent dropped(at, Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(frm.get(), &dropped);
    return enter.isAccepted() && dropped.isAccepted();
  };
  EXPECT_TRUE(drop(sub));
  EXPECT_EQ(frm->Dir1->Directory(), sub);
  EXPECT_EQ(frm->txtFilespec->text(), "*.*");

  ASSERT_TRUE(frm->Dir1->SetDirectory(tree.path()));
  EXPECT_TRUE(drop(file));
  EXPECT_EQ(frm->Dir1->Directory(), sub);
  EXPECT_EQ(frm->txtFilespec->text(), "guide.txt");

  EXPECT_FALSE(frm->DropPath(QString::fromStdString(tree.path() + "/missing")));
  EXPECT_EQ(frm->Dir1->Directory(), sub);
}

TEST_F(GoToFolderTest, FilesThatCouldNotBeReadAreListedWithWhyAndCountedInTheStatusHint) {
  EXPECT_FALSE(frm->FilesNotSearched1->isEnabled());
  Write("good.txt", "abc\n");
  // Reading the process's own memory at offset 0 fails with an I/O error.
  std::filesystem::create_symlink("/proc/self/mem", tree.path() + "/failing.txt");
  Search("abc", "*.txt");
  EXPECT_TRUE(frm->FilesNotSearched1->isEnabled());
  EXPECT_EQ(frm->pnlStatus->toolTip(), "1 file could not be read: File, Files Not Searched lists it.");
  EXPECT_EQ(frm->pnlStatus->accessibleDescription(), frm->pnlStatus->toolTip());

  // The summary says it too, as a link to the list: the menu item and the
  // link open the same list, the reason shown whole under it.
  frm->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(frm.get()));
  QPushButton* link = frm->cmdNotSearched;
  ASSERT_TRUE(link->isVisible());
  EXPECT_EQ(link->text(), "(1 not searched)");
  EXPECT_EQ(link->accessibleName(), "1 not searched");
  EXPECT_FALSE(link->accessibleDescription().isEmpty());
  const QFontMetrics metrics(frm->pnlStatus->font());
  EXPECT_GE(link->x(), metrics.horizontalAdvance(frm->pnlStatus->text()));  // after the summary
  EXPECT_LE(link->geometry().right(), frm->pnlStatus->contentsRect().right());
  const std::vector<std::function<void()>> opens = {[&] { frm->FilesNotSearched1->trigger(); },
                                                    [&] { QTest::mouseClick(link, Qt::LeftButton); }};
  for (const auto& open : opens) {
    bool shown = false;
    QTimer::singleShot(0, [&] {
      auto* list = frm->findChild<TfrmNotSearched*>();
      if (list == nullptr) return;
      shown = true;
      ASSERT_EQ(list->lstNotSearched->RowCount(), 1);
      EXPECT_EQ(list->lstNotSearched->Text(0, 0).toStdString(), tree.path() + "/failing.txt");
      EXPECT_EQ(list->lstNotSearched->Text(0, 1), "An input/output error");
      EXPECT_EQ(list->lstNotSearched->SelectedRow(), 0);
      EXPECT_EQ(list->lblReason->text(), "An input/output error");
      EXPECT_EQ(list->lblCount->text(), "1 file could not be read by the last search:");
      list->cmdClose->click();
    });
    open();
    EXPECT_TRUE(shown);
  }

  std::filesystem::remove(tree.path() + "/failing.txt");
  Search("abc", "*.txt");
  EXPECT_FALSE(frm->FilesNotSearched1->isEnabled());
  EXPECT_TRUE(frm->pnlStatus->toolTip().isEmpty());
  EXPECT_FALSE(frm->cmdNotSearched->isVisible());
}

}  // namespace
}  // namespace gleaner::testing
