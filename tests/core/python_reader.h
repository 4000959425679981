// Runs a Python program from a test and returns what it printed, so files
// the program writes are read back by the standard library's own readers
// (csv, json, html.parser) rather than by code of ours.
//
// Failure: a program that cannot start or ends with an error gives
// std::nullopt, and what it wrote to stderr goes to the test's output.
#pragma once

#include <QProcess>
#include <QStringList>
#include <optional>
#include <string>

namespace gleaner::fixture {

inline std::optional<std::string> RunPython(const std::string& program, const QStringList& arguments) {
  QProcess python;
  python.setProcessChannelMode(QProcess::SeparateChannels);
  QStringList all{QStringLiteral("-c"), QString::fromStdString(program)};
  all << arguments;
  python.start(QStringLiteral("python3"), all);
  if (!python.waitForFinished(60000) || python.exitStatus() != QProcess::NormalExit ||
      python.exitCode() != 0) {
    fprintf(stderr, "%s\n", python.readAllStandardError().constData());
    return std::nullopt;
  }
  return python.readAllStandardOutput().toStdString();
}

}  // namespace gleaner::fixture
