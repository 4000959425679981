// A signal to end the program closes it as the window's close does: a run
// in progress stops (a member being unpacked is cut short and no further
// archive is unpacked), open boxes and dialogs are answered, and the private
// folder with every extraction folder in it is deleted.
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <sys/stat.h>

#include <QDir>
#include <csignal>

#include "common/deadline.h"
#include "platform/os/ShutdownSignals.h"
#include "tests/platform/registry/store_fixture.h"
#include "ui/shell/Startup.h"
#include "ui/folders/Dirlist.h"
#include "ui/shell/ShutdownClose.h"
#include "ui/test_search_fixture.h"

namespace gleaner::testing {
namespace {

class ShutdownTest : public SearchWindowTest {
 protected:
  ShutdownTest() {
    QObject::connect(&watcher, &ShutdownSignals::Received, [](int) { CloseForShutdown(); });
    frm->show();
  }
  // The sweep after a close ends once it finds nothing left; the next test's
  // windows are not for it to close.
  ~ShutdownTest() override {
    for (int turn = 0; turn < 100 && qApp->findChild<QObject*>("ShutdownSweep") != nullptr; ++turn) {
      QTest::qWait(20);
    }
  }

  ShutdownSignals watcher;
};

TEST_F(ShutdownTest, ATerminationDuringARunStopsItAndTakesTheFoldersAlong) {
  ASSERT_TRUE(watcher.Installed());
  for (int i = 0; i < 400; ++i) Write("many/f" + std::to_string(i) + ".txt", "needle\n");
  Write("z/member.txt", "needle\n");
  Zip("z", "../a.zip member.txt");
  frm->chkSearchZip->setChecked(true);
  frm->chkInclSub->setChecked(true);
  // A first run leaves an extraction folder for the second to find.
  Search("needle", "*.*");
  ASSERT_EQ(frm->Globals().TempFolders.size(), 1u);
  const std::string privateFolder = frm->Globals().TempPath;
  const std::string extracted = frm->Globals().TempFolders[0];
  ASSERT_TRUE(fs::exists(extracted));

  QTimer::singleShot(0, frm.get(), [] { raise(SIGTERM); });
  Search("needle", "*.*");
  EXPECT_FALSE(frm->isVisible());
  EXPECT_NE(Summary().find(" - search canceled"), std::string::npos) << Summary();
  EXPECT_LT(frm->lstFiles1->RowCount(), 401);
  EXPECT_FALSE(fs::exists(extracted));
  EXPECT_FALSE(fs::exists(privateFolder));
}

TEST_F(ShutdownTest, ATerminationDuringAnExtractionCutsItShortAndLeavesNothing) {
  ASSERT_TRUE(watcher.Installed());
  Write("big/big.txt", std::string(8 << 20, 'x') + "\nneedle\n");
  Zip("big", "../a.zip big.txt");
  // Unpacked after a.zip, it would raise an error box.
  Write("b.zip", "PK\x03\x04 not really an archive");
  frm->chkSearchZip->setChecked(true);
  // One thread: the window's own extractor unpacks, whose progress event
  // the signal comes from (with more, the archives unpack ahead on the
  // searching threads, whose Stop the core's tests cover).
  frm->settings.Threads = 1;
  const std::string privateFolder = frm->Globals().TempPath;
  const fs::path folder = fs::path(privateFolder) / "a.zip";
  // Signalled from the extractor's own progress event once the member is
  // being written (its folder then holds a part that is not yet the member),
  // so the signal falls inside the unpacking however fast the machine
  // writes; it must then be taken while the window stays live.
  bool signalled = false;
  frm->Zip1.OnProgress = [&] {
    std::error_code error;
    if (signalled || !fs::is_directory(folder, error)) return;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
      if (entry.path().filename() == "big.txt") return;
      signalled = true;
    }
    if (signalled) raise(SIGTERM);
  };
  Search("needle", "*.*", "");
  frm->Zip1.OnProgress = nullptr;
  EXPECT_TRUE(signalled) << "the member was never seen being written";
  EXPECT_FALSE(frm->isVisible());
  EXPECT_TRUE(BoxTexts().empty()) << "an archive was unpacked after the signal";
  EXPECT_EQ(frm->lstFiles1->RowCount(), 0);
  EXPECT_FALSE(fs::exists(privateFolder));
}

TEST_F(ShutdownTest, AnOpenErrorBoxIsAnsweredAndTheWindowClosesAfterTheRun) {
  Write("bad.zip", "PK\x03\x04 not really an archive");
  Write("good.txt", "needle\n");
  frm->chkSearchZip->setChecked(true);
  SetMessageBoxHandler({});  // the real box, as the user sees it
  QString boxTitle;
  QTimer waitForBox;
  QObject::connect(&waitForBox, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr || !boxTitle.isEmpty()) return;
    boxTitle = box->windowTitle();
    raise(SIGINT);
  });
  waitForBox.start(10);
  const std::string privateFolder = frm->Globals().TempPath;
  Search("needle", "*.*");
  waitForBox.stop();
  EXPECT_EQ(boxTitle, "Zip File Error");
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  EXPECT_FALSE(frm->isVisible());
  EXPECT_FALSE(fs::exists(privateFolder));
}

TEST_F(ShutdownTest, ATerminationWhileTheViewerRaisesABoxClosesBothAndTheWindow) {
  const fixture::Deadline bound;  // the viewer's loop once waited on with nothing shown
  const std::string gone = Write("gone.txt", "needle\n");
  Search("needle", "*.*");
  fs::remove(gone);
  frm->lstFiles1->SelectRow(0);
  SetMessageBoxHandler({});  // the real box, as the user sees it
  QString boxText;
  QTimer waitForBox;
  QObject::connect(&waitForBox, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr || !boxText.isEmpty()) return;
    boxText = box->text();
    raise(SIGTERM);
  });
  waitForBox.start(10);
  frm->View1Click();
  waitForBox.stop();
  EXPECT_TRUE(boxText.startsWith("Cannot open file")) << boxText.toStdString();
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  EXPECT_FALSE(frm->isVisible());
}

TEST_F(ShutdownTest, AHangUpWithTheDirectoryListingOpenClosesBoth) {
  Write("a.txt", "x");
  ASSERT_TRUE(frm->Dir1->SetDirectory(tree.path()));
  const std::string privateFolder = frm->Globals().TempPath;
  QPointer<TfrmDirListing> listing;
  bool wasOpen = false;
  QTimer::singleShot(0, frm.get(), [&] {
    listing = qobject_cast<TfrmDirListing*>(QApplication::activeModalWidget());
    wasOpen = !listing.isNull();
    raise(SIGHUP);
  });
  frm->Dir1MouseDown(Qt::RightButton, {});
  EXPECT_TRUE(wasOpen);
  EXPECT_TRUE(listing.isNull());  // freed on its close
  QCoreApplication::processEvents();
  EXPECT_FALSE(frm->isVisible());
  EXPECT_FALSE(fs::exists(privateFolder));
}

}  // namespace
}  // namespace gleaner::testing

namespace gleaner::testing {
namespace {

// The program's whole start, as main runs it: a box raised while the main
// window is being shown (a settings file that is a FIFO), and one signal to
// end while that box waits. The program must end, not wait in its loop.
TEST(StartupShutdown, OneTerminationWhileAStartUpBoxIsUpEndsTheProgram) {
  const fixture::Deadline bound(120);
  ConfigFolder config;
  QDir().mkpath(config.StoreFolder());
  ASSERT_EQ(mkfifo(config.StorePath().toLocal8Bit().constData(), 0600), 0);
  ShutdownSignals watcher;
  ASSERT_TRUE(watcher.Installed());
  QObject::connect(&watcher, &ShutdownSignals::Received, [](int) { CloseForShutdown(); });
  const MessageBoxHandler previous = SetMessageBoxHandler({});  // the real box
  QString boxText;
  QTimer waitForBox;
  QObject::connect(&waitForBox, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr || !boxText.isEmpty()) return;
    boxText = box->text();
    raise(SIGTERM);
  });
  waitForBox.start(10);
  RunGleaner([] { return QSize(1024, 768); });
  waitForBox.stop();
  SetMessageBoxHandler(previous);
  EXPECT_TRUE(boxText.contains("not a regular file")) << boxText.toStdString();
  for (QWidget* window : QApplication::topLevelWidgets()) {
    EXPECT_FALSE(window->isVisible()) << window->metaObject()->className();
  }
  // The sweep lets go once nothing is left.
  for (int turn = 0; turn < 100 && qApp->findChild<QObject*>("ShutdownSweep") != nullptr; ++turn) {
    QTest::qWait(20);
  }
}

}  // namespace
}  // namespace gleaner::testing
