// What a run of the program left: its exit code and what it wrote, for the
// command-line tests, which start it with their own environment and
// arguments.
//
// Contract: Collect waits up to two minutes for PROGRAM, already started.
// A run that did not end in that time, or ended by a signal (a crash), keeps
// exitCode -1 with whatever it wrote.
#pragma once

#include <QProcess>

#include <string>

namespace gleaner::testing {

struct Finished {
  int exitCode = -1;
  std::string out;
  std::string err;
};

inline Finished Collect(QProcess& program) {
  Finished finished;
  if (!program.waitForFinished(120000)) return finished;
  if (program.exitStatus() == QProcess::NormalExit) finished.exitCode = program.exitCode();
  finished.out = program.readAllStandardOutput().toStdString();
  finished.err = program.readAllStandardError().toStdString();
  return finished;
}

}  // namespace gleaner::testing
