// The titles the desktop shows for the program's boxes and windows: each
// box's own caption exactly, nothing appended. The title is read from the
// window that opened: on X11 (run under Xvfb by ctest) as the window
// manager reads it from the window's _NET_WM_NAME; offscreen as the
// platform would be given it, with the application display name that X11
// and Wayland append whenever one is set.
#include <QGuiApplication>
#include <QMessageBox>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <functional>

#include "platform/widgets/MessageBox.h"
#include "test_search_fixture.h"
#include "ui/print/Print.h"
#include "ui/shell/About.h"
#include "ui/shell/Startup.h"

namespace gleaner::testing {
namespace {

QString X11Title(QWidget* window) {
  QProcess xprop;
  xprop.start(QStringLiteral("xprop"),
              {QStringLiteral("-id"), QString::number(window->winId()), QStringLiteral("_NET_WM_NAME")});
  if (!xprop.waitForFinished(5000)) return QStringLiteral("<xprop did not answer>");
  const QString line = QString::fromUtf8(xprop.readAllStandardOutput()).trimmed();
  const qsizetype open = line.indexOf('"');
  const qsizetype close = line.lastIndexOf('"');
  return open >= 0 && close > open ? line.mid(open + 1, close - open - 1) : QStringLiteral("<") + line + ">";
}

QString ShownTitle(QWidget* window) {
  if (QGuiApplication::platformName() == QLatin1String("xcb")) return X11Title(window);
  const QString title = window->windowHandle() != nullptr ? window->windowHandle()->title()
                                                          : window->windowTitle();
  // Unset, the display name falls back to the application name.
  const QString displayName = QGuiApplication::applicationDisplayName();
  const bool appended = displayName != QCoreApplication::applicationName() && !title.endsWith(displayName);
  return appended ? title + QStringLiteral(" \u2014 ") + displayName : title;
}

// Runs ACTION, which opens a modal window; reads that window's title as
// shown, then closes it (and any box the action opens after it).
QString TitleOfModal(const std::function<void()>& action) {
  QString title = QStringLiteral("<no window opened>");
  bool first = true;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr || !modal->isVisible()) return;
    if (first) {
      first = false;
      (void)QTest::qWaitForWindowExposed(modal, 5000);
      title = ShownTitle(modal);
    }
    if (auto* dialog = qobject_cast<QDialog*>(modal)) {
      dialog->reject();
    } else {
      modal->close();
    }
  });
  poll.start(10);
  action();
  return title;
}

class WindowTitles : public ::testing::Test {
 protected:
  WindowTitles() : previous(SetMessageBoxHandler({})) {
    TestApplication();
    EXPECT_TRUE(StartGleaner(ScreenOf({1024, 768}), windows));
    frm = windows.frmMain.get();
    (void)QTest::qWaitForWindowExposed(frm, 5000);
  }
  ~WindowTitles() override { SetMessageBoxHandler(std::move(previous)); }

  void Search(const std::string& text, const std::string& spec, const std::string& folder) {
    ASSERT_TRUE(frm->Dir1->SetDirectory(folder));
    frm->cboSearch->setEditText(QString::fromStdString(text));
    frm->txtFilespec->setText(QString::fromStdString(spec));
    frm->cmdSearchClick();
  }

  MessageBoxHandler previous;
  GleanerWindows windows;
  TfrmMain* frm = nullptr;
  TempDir tree;
};

TEST_F(WindowTitles, EachBoxShowsItsOwnCaptionExactly) {
  std::ofstream(tree.path() + "/bad.zip") << "PK\x03\x04 not an archive";
  std::ofstream(tree.path() + "/a.txt") << "abc\n";
  struct Case {
    const char* title;
    std::function<void()> open;
  };
  const Case cases[] = {
      {"Error", [&] { Search("", "*.*", tree.path()); }},
      {"Regular Expression Error", [&] { Search("+", "*.*", tree.path()); }},
      {"Message", [&] { Search("abc", "*.none", tree.path()); }},
      {"Zip File Error", [&] {
         frm->chkSearchZip->setChecked(true);
         Search("abc", "*.zip", tree.path());
         frm->chkSearchZip->setChecked(false);
       }},
      {"Warning", [&] {
         ShowMessageBox(frm, QStringLiteral("Open the extracted copy?"), QStringLiteral("Warning"),
                        BoxIcon::Exclamation, BoxButtons::YesNo);
       }},
      {"About", [&] { frm->About1Click(); }},
      {"Gleaner", [&] { ShowMessageBox(frm, QStringLiteral("no caption of its own"), QString()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    EXPECT_EQ(TitleOfModal(c.open).toStdString(), c.title);
  }
}

TEST_F(WindowTitles, TheMainWindowIsTitledWithTheProgramsNameOnly) {
  EXPECT_EQ(ShownTitle(frm).toStdString(), "Gleaner");
}

}  // namespace
}  // namespace gleaner::testing
