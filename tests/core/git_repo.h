// A Git work tree for one test, made and asked by the real git: a temporary
// folder (fixture.h) with "git init" run in it, and git's own answers to
// read back. The machine's and the user's git configuration are kept out:
// while the object lives HOME and XDG_CONFIG_HOME point into a folder of its
// own and GIT_CONFIG_NOSYSTEM is set, for git and for the program alike;
// the old values come back when it goes.
//
// Helpers throw std::runtime_error when git fails, so a broken fixture fails
// the test loudly. Not thread-safe; one per test.
#pragma once

#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "fixture.h"

namespace gleaner::fixture {

class GitRepo {
 public:
  explicit GitRepo(bool init = true) {
    Keep("HOME", home_.Root() + "home");
    Keep("XDG_CONFIG_HOME", home_.Root() + "xdg");
    Keep("GIT_CONFIG_NOSYSTEM", "1");
    Keep("GIT_CONFIG_GLOBAL", std::nullopt);
    Keep("GIT_DIR", std::nullopt);
    home_.MakeFolder("home");
    home_.MakeFolder("xdg");
    if (init) Git("init -q .");
  }
  ~GitRepo() {
    for (const auto& [name, value] : saved_) {
      if (value) {
        setenv(name.c_str(), value->c_str(), 1);
      } else {
        unsetenv(name.c_str());
      }
    }
  }
  GitRepo(const GitRepo&) = delete;
  GitRepo& operator=(const GitRepo&) = delete;

  TempFolder& Tree() { return tree_; }
  const std::string& Root() const { return tree_.Root(); }
  // The user's global excludes file, where git looks for it by default.
  void WriteUserExcludes(const std::string& text) const { home_.Write("xdg/git/ignore", text); }

  // Runs git ARGUMENTS (shell words) in the work tree; its output. Throws
  // when it exits with a status not in OKSTATUSES.
  std::string Git(const std::string& arguments, std::vector<int> okStatuses = {0}) const {
    const std::string command = "cd '" + Root() + "' && git " + arguments + " 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) throw std::runtime_error("popen failed");
    std::string output;
    char buffer[4096];
    size_t got;
    while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, got);
    const int status = pclose(pipe);
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    bool ok = false;
    for (const int allowed : okStatuses) ok |= code == allowed;
    if (!ok) throw std::runtime_error("git " + arguments + " exited with " + std::to_string(code));
    lastStatus_ = code;
    return output;
  }
  // git check-ignore's verdict on PATH (from the top).
  bool CheckIgnore(const std::string& path) const {
    Git("check-ignore -q -- '" + path + "'", {0, 1});
    return lastStatus_ == 0;
  }
  // The paths a git ls-files with OPTIONS lists, one a line (-z kept off:
  // the fixtures' names hold no line breaks; quoting is turned off).
  std::set<std::string> LsFiles(const std::string& options) const {
    std::istringstream lines(Git("-c core.quotePath=false ls-files " + options));
    std::set<std::string> paths;
    for (std::string line; std::getline(lines, line);) paths.insert(line);
    return paths;
  }

 private:
  void Keep(const std::string& name, const std::optional<std::string>& value) {
    const char* old = getenv(name.c_str());
    saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    if (value) {
      setenv(name.c_str(), value->c_str(), 1);
    } else {
      unsetenv(name.c_str());
    }
  }

  TempFolder home_;
  TempFolder tree_;
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
  mutable int lastStatus_ = 0;
};

}  // namespace gleaner::fixture
