// A temporary folder for one test: made with mkdtemp under the system's
// temporary folder, filled through small helpers, removed with everything in
// it when the object goes (permissions taken away by a test are given back
// first). Paths handed out end without a slash; Root() ends with one.
//
// Helpers throw std::runtime_error when the system refuses, so a broken
// fixture fails the test loudly instead of testing nothing.
// Not thread-safe; one per test.
#pragma once

#include <iconv.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>

namespace gleaner::fixture {

class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "gleaner-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    root_ = pattern + "/";
  }
  ~TempFolder() {
    std::error_code ignored;
    GiveBackPermissions(root_);
    std::filesystem::remove_all(root_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::string& Root() const { return root_; }
  std::string Path(std::string_view relative) const { return root_ + std::string(relative); }

  // Writes CONTENT (bytes) to RELATIVE, making missing parent folders.
  std::string Write(std::string_view relative, std::string_view content) const {
    const std::string path = Path(relative);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    if (!out) throw std::runtime_error("cannot write " + path);
    return path;
  }
  std::string MakeFolder(std::string_view relative) const {
    const std::string path = Path(relative);
    std::filesystem::create_directories(path);
    return path;
  }
  // A symbolic link at RELATIVE whose text is TARGET.
  std::string Link(std::string_view target, std::string_view relative) const {
    const std::string path = Path(relative);
    if (symlink(std::string(target).c_str(), path.c_str()) != 0) throw std::runtime_error("symlink failed");
    return path;
  }
  std::string Fifo(std::string_view relative) const {
    const std::string path = Path(relative);
    if (mkfifo(path.c_str(), 0600) != 0) throw std::runtime_error("mkfifo failed");
    return path;
  }
  void Chmod(std::string_view relative, mode_t mode) const {
    if (chmod(Path(relative).c_str(), mode) != 0) throw std::runtime_error("chmod failed");
  }

 private:
  static void GiveBackPermissions(const std::string& folder) {
    std::error_code ignored;
    chmod(folder.c_str(), 0700);
    for (auto it = std::filesystem::recursive_directory_iterator(folder, ignored);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
      if (it->is_directory(ignored) && !it->is_symlink(ignored)) chmod(it->path().c_str(), 0700);
    }
  }

  std::string root_;
};

// The local time of a calendar date and clock time, as file dates show it.
inline std::time_t LocalTime(int year, int month, int day, int hour, int minute, int second = 0) {
  std::tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_sec = second;
  t.tm_isdst = -1;
  return std::mktime(&t);
}

// TEXT converted from the encoding FROM to TO by the C library's converter
// (iconv's names); throws when there is no such converter or TEXT does not
// convert.
inline std::string Iconv(const std::string& text, const char* to, const char* from) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error(std::string("no converter to ") + to);
  std::string out(text.size() * 4 + 16, '\0');
  char* in = const_cast<char*>(text.data());
  size_t inLeft = text.size();
  char* outp = out.data();
  size_t outLeft = out.size();
  const size_t done = iconv(cd, &in, &inLeft, &outp, &outLeft);
  iconv_close(cd);
  if (done == static_cast<size_t>(-1)) throw std::runtime_error(std::string("cannot convert to ") + to);
  out.resize(out.size() - outLeft);
  return out;
}

}  // namespace gleaner::fixture
