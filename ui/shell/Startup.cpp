#include "ui/shell/Startup.h"

#include <QApplication>

#include "platform/widgets/MessageBox.h"
#include "ui/main/Mainform.h"
#include "ui/print/Print.h"
#include "ui/shell/About.h"
#include "ui/shell/Placement.h"
#include "ui/shell/ShutdownClose.h"
#include "ui/shell/Splash.h"

namespace gleaner {
namespace {

constexpr int kRefusedScreenWidth = 640;

std::unique_ptr<TfrmSplash> ShowSplash(QSize screen) {
  auto splash = std::make_unique<TfrmSplash>();
  splash->move(CentredPosition(screen, splash->size()));
  splash->show();
  splash->repaint();
  // Let the system put it on the screen now; the main window takes a while.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  return splash;
}

}  // namespace

GleanerWindows::GleanerWindows() = default;
GleanerWindows::~GleanerWindows() {
  frmMain.reset();  // its close handlers may still reach the other windows
}
GleanerWindows::GleanerWindows(GleanerWindows&&) noexcept = default;
GleanerWindows& GleanerWindows::operator=(GleanerWindows&&) noexcept = default;

QString ResolutionMessage() {
  return QStringLiteral(
      "Gleaner has detected that your video resolution\nis set to 640 x 480.  It requires the "
      "resolution to be set at 800 x 600 \nor higher in order to run.  Please change your "
      "resolution using\nControl Panel/Display/Settings then start the program again.");
}

bool StartGleaner(const MainformEnvironment& environment, GleanerWindows& windows) {
  SetApplicationTitle(QStringLiteral("Gleaner"));
  const QSize screen = environment.screenSize();
  if (screen.width() == kRefusedScreenWidth) {
    ShowMessageBox(nullptr, ResolutionMessage(), ApplicationTitle());
    return false;
  }
  std::unique_ptr<TfrmSplash> splash = ShowSplash(screen);
  windows.frmMain = std::make_unique<TfrmMain>(environment);
  windows.frmMain->AdoptSplash(std::move(splash));
  windows.frmAbout = std::make_unique<TfrmAbout>();
  windows.frmPrint = std::make_unique<TfrmPrint>();
  windows.frmMain->SetCompanions(windows.frmAbout.get(), windows.frmPrint.get());
  windows.frmMain->show();
  return true;
}

int RunGleaner(ScreenSizeFn screenSize, const std::function<void(TfrmMain&)>& whenShown) {
  MainformEnvironment environment;
  environment.screenSize = std::move(screenSize);
  GleanerWindows windows;
  if (!StartGleaner(environment, windows)) return 0;
  if (ShutdownAsked()) {
    // Asked while the window was being shown: the close it asked for is
    // done now, and the loop, which nothing would end, is not entered.
    CloseForShutdown();
    return 0;
  }
  if (whenShown) whenShown(*windows.frmMain);
  return QApplication::exec();
}

}  // namespace gleaner
