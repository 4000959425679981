// The main window's construction and its life events.
#include "ui/main/Mainform.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLayout>
#include <QShowEvent>
#include <QThread>

#include "core/results/match_lines.h"
#include "core/search/searchrun.h"
#include "core/text/textutil.h"
#include "platform/widgets/DirectoryListBox.h"
#include "platform/widgets/Fonts.h"
#include "platform/widgets/ListView.h"
#include "ui/shell/HelpLocation.h"
#include "ui/shell/Splash.h"

namespace gleaner {
namespace {

constexpr QSize kDesignClient{914, 651};
constexpr int kSplashWaitMs = 200;

// Holds the thread for the rest of WAIT since TIMER started; on purpose it
// lets no window message through.
void WaitWithoutMessages(const QElapsedTimer& timer, int waitMs) {
  for (qint64 left = waitMs - timer.elapsed(); left > 0; left = waitMs - timer.elapsed()) {
    QThread::msleep(static_cast<unsigned long>(left));
  }
}

}  // namespace

TfrmMain::TfrmMain(MainformEnvironment environment, QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                              Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                              Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint),
      environment_(std::move(environment)) {
  setObjectName(QStringLiteral("frmMain"));
  setWindowTitle(QStringLiteral("Gleaner"));
  setFont(DesignFont());
  Client = new QWidget(this);
  Client->setObjectName(QStringLiteral("Client"));
  setCentralWidget(Client);
  setAcceptDrops(true);  // a folder or file dropped on the window goes there

  BuildLists();
  BuildBottomPanel();
  FitBottomPanel();
  BuildStatusAndScratch();
  BuildSplitBar();
  BuildMenus();
  BuildReports();
  NameControls();
  ConnectHandlers();
  SetClientSize(kDesignClient);
  CaptureBaseLayout();
  move(0, 0);
  cboSearch->setFocus();  // what a user types first; it has it once the window is active
  FormCreate();
}

// A window destroyed without being closed (the session ended) still takes
// its private temporary folder, and the extraction folders in it, along.
TfrmMain::~TfrmMain() {
  RemovePrivateTempPath(globals_);
  delete lstFiles2;
  delete lstLines2;
}

void TfrmMain::SetCompanions(TfrmAbout* about, TfrmPrint* print) {
  frmAbout_ = about;
  frmPrint_ = print;
}

void TfrmMain::AdoptSplash(std::unique_ptr<TfrmSplash> splash) { splash_ = std::move(splash); }

bool TfrmMain::event(QEvent* event) {
  if (event->type() == QEvent::WindowActivate) FormActivate();
  // The window manager's frame is known by the time it activates the window.
  const QEvent::Type type = event->type();
  if (type == QEvent::Move || type == QEvent::Resize || type == QEvent::WindowActivate) FollowFrame();
  return QMainWindow::event(event);
}

void TfrmMain::showEvent(QShowEvent* event) {
  // A window restored from the task bar is shown again by the system; that
  // is not the window being shown, so only our own show counts.
  if (!event->spontaneous()) FormShow();
  QMainWindow::showEvent(event);
}

void TfrmMain::closeEvent(QCloseEvent* event) {
  // The run lives inside a handler further up the stack: deleting its
  // folders now would pull them from under it. Stop it; it closes the
  // window again when it has unwound.
  if (searchRun_ && searchRun_->Running()) {
    searchRun_->RequestStop();
    closeAfterRun_ = true;
    event->ignore();
    return;
  }
  FormClose();
  event->accept();
}

void TfrmMain::FormCreate() {
  HelpFile = ProgramHelpFile(QCoreApplication::applicationDirPath());
  // Where a user's files are; the root only when the home folder is gone.
  if (!Dir1->SetDirectory(QDir::homePath().toStdString())) Dir1->SetDirectory("/");
  // Without a private temporary folder a zip search cannot unpack; the zip
  // phase finds TempPath empty and says so then, not at start-up.
  InitMainGlobals(globals_);
  MakeSearchRun();
  // The zip extractor needs no library loaded at run time, and files are
  // always opened read-only with sharing here, so nothing more to set up.
}

void TfrmMain::FormShow() {
  QElapsedTimer sinceStart;
  sinceStart.start();
  WaitWithoutMessages(sinceStart, kSplashWaitMs);
  splash_.reset();
  if (WantsCompactLayout(environment_.screenSize())) ApplyCompactLayout();
  PlaceStatusPanel();
  CaptureBaseLayout();
  LoadSettings();
  RestoreWindowState();
  OfferUnfinishedReplace();
}

void TfrmMain::FormActivate() {
  ApplyDateTimeRule(globals_, environment_.dateTimeLocale());
}

void TfrmMain::FormClose() {
  SaveWindowState();
  // One path per entry: a folder named after an archive may hold a comma.
  for (const std::string& folder : globals_.TempFolders) DeleteOnePath(folder);
  RemovePrivateTempPath(globals_);
}

}  // namespace gleaner
