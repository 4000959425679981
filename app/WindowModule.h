// The window as a module of ours (libgleaner-window.so, found as the other
// modules are: platform/modules/module_loader.h), so that a run without a
// window, help and version never load Qt's widgets, its GUI and the
// libraries below them (fonts, X11, OpenGL, D-Bus): they were two thirds of
// the command line's start on a small tree.
//
// Contract: the module's kWindowEntry returns a WindowModule whose run
// opens the main window with the fields LINE names and returns the
// program's exit status when it closes; QTARGC and QTARGV are what Qt is
// handed (the program's name and Qt's own options), kept alive by the
// caller until run returns.
//
// Failure: main tells a module that cannot be loaded and exits with 2.
#pragma once

namespace gleaner {

struct CommandLine;

struct WindowModule {
  int (*run)(int& qtArgc, char** qtArgv, const CommandLine& line);
};

inline constexpr const char* kWindowModuleFile = "libgleaner-window.so";
inline constexpr const char* kWindowEntry = "gleaner_window_module";

}  // namespace gleaner
