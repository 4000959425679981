// The program's start: the application title, the refusal of a 640-pixel
// screen, the splash window, the windows kept for the whole run, then the
// message loop.
//
// Contract: StartGleaner does everything before the message loop and hands
// the windows back (the main window shown, the splash adopted by it);
// RunGleaner adds the loop and returns its exit code. A QApplication must
// exist. The command line is main's; its fields come in through whenShown.
// A signal to end taken before the loop (ShutdownClose.h) closes the windows
// and RunGleaner returns 0 without entering the loop.
//
// Failure: a screen exactly 640 pixels wide gets the resolution message in
// a plain box captioned with the application title, no window is made, and
// StartGleaner returns false (RunGleaner then returns 0).
#pragma once

#include <QString>
#include <functional>
#include <memory>

#include "ui/shell/Screen.h"

namespace gleaner {

class TfrmAbout;
class TfrmMain;
class TfrmPrint;
struct MainformEnvironment;

// Destroyed in reverse order: the main window first, then what it uses.
struct GleanerWindows {
  std::unique_ptr<TfrmAbout> frmAbout;
  std::unique_ptr<TfrmPrint> frmPrint;
  std::unique_ptr<TfrmMain> frmMain;

  GleanerWindows();
  ~GleanerWindows();
  GleanerWindows(GleanerWindows&&) noexcept;
  GleanerWindows& operator=(GleanerWindows&&) noexcept;
};

QString ResolutionMessage();

// Sets the application title; the rest of the start on ENVIRONMENT's screen.
bool StartGleaner(const MainformEnvironment& environment, GleanerWindows& windows);

// WHENSHOWN, when set, gets the main window once it is shown, before the
// message loop (the command line's fields go in there).
int RunGleaner(ScreenSizeFn screenSize = PrimaryScreenSize,
               const std::function<void(TfrmMain&)>& whenShown = {});

}  // namespace gleaner
