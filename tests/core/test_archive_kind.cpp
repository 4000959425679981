// Archives are told by their first bytes (and, for tar and ISO images, by
// the signatures further in), so a renamed archive is still found and a
// text that merely starts alike is not taken for one.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/search/archive_kind.h"

namespace fs = std::filesystem;
using namespace std::string_view_literals;

namespace {

TEST(ArchiveKind, FirstBytesOfEachStreamFormat) {
  const std::string cpioNew = "070701" + std::string(104, '0');
  const std::string cpioOld = "070707" + std::string(70, '7');
  std::string cpioBinary(40, '\0');
  cpioBinary[0] = '\xC7';
  cpioBinary[1] = '\x71';
  cpioBinary[20] = 2;  // the name "a" and its NUL
  cpioBinary[26] = 'a';
  const std::pair<std::string_view, bool> cases[] = {
      {"\x1F\x8B\x08\0"sv, true},                  // gzip
      {"BZh91AY&SY..."sv, true},                   // bzip2, a block
      {"BZh9\x17\x72\x45\x38\x50\x90"sv, true},    // bzip2, empty
      {"BZh9 is a text"sv, false},
      {"\xFD" "7zXZ\0\0"sv, true},                 // xz
      {"\x28\xB5\x2F\xFD\0"sv, true},              // zstd
      {"\x04\x22\x4D\x18"sv, true},                // lz4
      {"\x50\x2A\x4D\x18\x04\0\0\0"sv, true},      // a skippable frame (pzstd's first)
      {"\x5F\x2A\x4D\x18"sv, true},                // the last skippable magic
      {"\x60\x2A\x4D\x18"sv, false},               // past them
      {"7z\xBC\xAF\x27\x1C\0\x04"sv, true},        // 7z
      {"Rar!\x1A\x07\0"sv, true},                  // RAR 4
      {"Rar!\x1A\x07\x01\0"sv, true},              // RAR 5
      {"Rar! is a text"sv, false},
      {cpioNew, true},
      {cpioOld, true},
      {"070701 is a phone number\n"sv, false},
      {cpioBinary, true},
      {"PK\x03\x04"sv, false},                     // ZIP keeps its own rule
      {""sv, false},
  };
  for (const auto& [bytes, archive] : cases) {
    EXPECT_EQ(gleaner::StartsLikeArchive(bytes), archive) << testing::PrintToString(std::string(bytes));
  }
}

// The tar and ISO signatures lie past the first look; only a file whose
// first look is binary is read for them.
TEST(ArchiveKind, TarAndIsoSignaturesFurtherIn) {
  const fs::path folder = fs::temp_directory_path() / ("gleaner-kind-" + std::to_string(getpid()));
  fs::create_directories(folder);
  const auto kindOf = [&](const std::string& name, const std::string& bytes, bool firstLookBinary) {
    const fs::path path = folder / name;
    std::ofstream(path, std::ios::binary) << bytes;
    const int fd = open(path.c_str(), O_RDONLY);
    const bool archive = gleaner::IsArchiveContent(fd, bytes.substr(0, 100), firstLookBinary);
    close(fd);
    return archive;
  };
  std::string tar(1024, '\0');
  tar.replace(0, 5, "a.txt");
  tar.replace(257, 6, "ustar");
  std::string iso(40000, '\0');
  iso.replace(32769, 5, "CD001");
  std::string text(600, 'x');
  text.replace(257, 5, "ustar");
  EXPECT_TRUE(kindOf("t", tar, true));
  EXPECT_TRUE(kindOf("i", iso, true));
  EXPECT_FALSE(kindOf("x", text, false));
  EXPECT_FALSE(kindOf("z", std::string(40000, '\0'), true));
  fs::remove_all(folder);
}

}  // namespace
