// Helpers shared by the regex tests: a per-test temporary folder, file
// writing, and the memory search's matches as byte offsets.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "regex/ygrep.h"

namespace gleaner::rx::testing {

// A fresh folder under the system's temporary folder, removed afterwards.
class TempDir {
 public:
  TempDir() {
    std::string templ = (std::filesystem::temp_directory_path() / "gleaner-rx-XXXXXX").string();
    if (mkdtemp(templ.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = templ;
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }

  std::string Write(const std::string& name, std::string_view content) const {
    const auto file = path_ / name;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    return file.string();
  }

 private:
  std::filesystem::path path_;
};

struct Span {
  long start = -1;
  long end = -1;
  bool operator==(const Span&) const = default;
};
inline constexpr Span kNoMatch{};

inline std::ostream& operator<<(std::ostream& os, const Span& s) {
  if (s == kNoMatch) return os << "no match";
  return os << "[" << s.start << "," << s.end << ")";
}

// Every match the memory search reports, stepping from match end to match
// end the way callers do; stops after LIMIT to keep a faulty loop finite.
inline std::vector<Span> AllMatches(std::string_view pattern, int32_t caseFlag, std::string_view text,
                                    size_t limit = 10000) {
  RGrepBlock block;
  std::vector<Span> out;
  if (CompileRGrep(pattern, caseFlag, block) != 0) return out;
  const char* at = text.data();
  while (out.size() < limit && RGrep(text, at, block) == 1) {
    out.push_back({block.matchStart - text.data(), block.matchEnd - text.data()});
    at = block.matchEnd;
  }
  return out;
}

inline Span FirstMatch(std::string_view pattern, int32_t caseFlag, std::string_view text) {
  const auto all = AllMatches(pattern, caseFlag, text, 1);
  return all.empty() ? kNoMatch : all.front();
}

}  // namespace gleaner::rx::testing
