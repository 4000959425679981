// The signals that ask a program to end (SIGTERM, SIGINT, SIGHUP), turned
// into a Qt signal on the thread that owns the watcher, so the program can
// close the way its window's close does instead of dying on the spot.
//
// Contract: while a ShutdownSignals exists, those three signals no longer
// end the process; each one that arrives makes Received(number) be emitted
// once from the owner thread's event loop (the signal handler only writes a
// byte to a pipe, the one async-signal-safe road to the loop). Should the
// loop not take them in time (a third signal arrives while two still wait),
// the handler restores the system's action and the process ends as it would
// have without us. Destroying the watcher restores the handlers it found.
// One watcher at a time: a second one installs nothing (Installed() false).
// Asked() tells, without any event loop, the first of those signals that
// arrived while the watcher was installed (0: none yet), so work that runs
// without a loop (the search without a window) can stop at its next look;
// EndAsAsked then ends the process by that signal with the system's action,
// so its parent learns how it ended.
//
// Failure: when the pipe cannot be made, nothing is installed and the
// signals keep their old action; Installed() tells. Off POSIX systems it
// installs nothing.
#pragma once

#include <QObject>

class QSocketNotifier;

namespace gleaner {

class ShutdownSignals : public QObject {
  Q_OBJECT
 public:
  explicit ShutdownSignals(QObject* parent = nullptr);
  ~ShutdownSignals() override;
  ShutdownSignals(const ShutdownSignals&) = delete;
  ShutdownSignals& operator=(const ShutdownSignals&) = delete;

  bool Installed() const { return notifier_ != nullptr; }
  static int Asked();
  // Restores the system's action of SIGNALNUMBER and raises it; returns
  // only if the signal does not end the process.
  static void EndAsAsked(int signalNumber);

 signals:
  void Received(int signalNumber);

 private:
  void TakePending();

  QSocketNotifier* notifier_ = nullptr;
};

}  // namespace gleaner
