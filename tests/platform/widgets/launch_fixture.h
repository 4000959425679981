// Stand-in programs for the tests of Open and Edit: shell scripts written
// into a temporary folder that is put first on the search path for the
// test's lifetime. A recorder writes each argument it was given, followed
// by a NUL, into its record file, in one step, so a test can wait for it.
#pragma once

#include <sys/stat.h>

#include <QByteArray>
#include <QElapsedTimer>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/core/fixture.h"

namespace gleaner::testing {

class StandInPrograms {
 public:
  StandInPrograms() : oldPath_(qgetenv("PATH")) {
    qputenv("PATH", QByteArray::fromStdString(folder_.Root()) + ":" + oldPath_);
  }
  ~StandInPrograms() { qputenv("PATH", oldPath_); }
  StandInPrograms(const StandInPrograms&) = delete;
  StandInPrograms& operator=(const StandInPrograms&) = delete;

  // A program NAME running BODY under /bin/sh; returns its path.
  std::string Script(const std::string& name, const std::string& body) const {
    const std::string path = folder_.Write(name, "#!/bin/sh\n" + body + "\n");
    chmod(path.c_str(), 0755);
    return path;
  }

  // A program NAME that records its arguments (RELATIVE may hold folders).
  std::string Recorder(const std::string& name) const {
    const std::string record = RecordOf(name);
    return Script(name, "printf '%s\\0' \"$@\" > '" + record + ".part' && mv '" + record + ".part' '" +
                            record + "'");
  }

  std::string RecordOf(const std::string& name) const {
    return folder_.Root() + std::filesystem::path(name).filename().string() + ".args";
  }

  // The arguments NAME's recorder was started with, once it has run;
  // nothing when it has not run within TIMEOUTMS.
  std::optional<std::vector<std::string>> ArgumentsOf(const std::string& name, int timeoutMs = 5000) const {
    const std::string record = RecordOf(name);
    QElapsedTimer timer;
    timer.start();
    while (!std::filesystem::exists(record)) {
      if (timer.elapsed() > timeoutMs) return std::nullopt;
      QTest::qWait(20);
    }
    std::ifstream in(record, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    std::vector<std::string> arguments;
    std::string argument;
    for (char c : bytes.str()) {
      if (c == '\0') {
        arguments.push_back(argument);
        argument.clear();
      } else {
        argument += c;
      }
    }
    return arguments;
  }

  bool HasRun(const std::string& name) const { return std::filesystem::exists(RecordOf(name)); }

  const fixture::TempFolder& Folder() const { return folder_; }

 private:
  fixture::TempFolder folder_;
  QByteArray oldPath_;
};

}  // namespace gleaner::testing
