// Test helpers that need no window of the program: a temporary folder per
// test and a recorder that answers message boxes.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/widgets/MessageBox.h"

namespace gleaner::testing {

// A fresh folder (mkdtemp) removed with all it holds at the end of the test.
class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "gleaner-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed";
    path_ = pattern;
  }
  ~TempDir() {
    std::error_code ignored;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path_, ignored);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  std::string Make(const std::string& relative) const {
    const std::string full = path_ + "/" + relative;
    std::filesystem::create_directories(full);
    return full;
  }

 private:
  std::string path_;
};

// Records every message box and answers each with ANSWER.
class BoxRecorder {
 public:
  explicit BoxRecorder(BoxAnswer answer = BoxAnswer::Ok) {
    previous_ = SetMessageBoxHandler([this, answer](const MessageBoxRequest& request) {
      boxes.push_back(request);
      return answer;
    });
  }
  ~BoxRecorder() { SetMessageBoxHandler(std::move(previous_)); }
  BoxRecorder(const BoxRecorder&) = delete;
  BoxRecorder& operator=(const BoxRecorder&) = delete;

  std::vector<MessageBoxRequest> boxes;

 private:
  MessageBoxHandler previous_;
};

}  // namespace gleaner::testing
