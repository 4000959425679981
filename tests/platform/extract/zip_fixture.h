// Fixtures for the zip extractor's tests: a private temporary tree per test,
// archives made by the zip command or libzip, and hand-composed archives
// for the hostile shapes no tool will write.
//
// Contract: ZipTree makes root/{src,out,outside} under the system's
// temporary folder and removes it all on destruction. ComposedZip writes
// local headers, central directory and end record exactly as told, lies
// included.
// Failure: helpers fail the current test through gtest assertions.
// Thread safety: one fixture per test.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/extract/zipmaster.h"

namespace gleaner::ziptest {

namespace fs = std::filesystem;

inline std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

inline void WriteFile(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string ShellQuote(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// What one Extract call reported.
struct Messages {
  std::vector<std::pair<int, std::string>> all;

  std::vector<int> Codes() const {
    std::vector<int> codes;
    for (const auto& [code, text] : all) codes.push_back(code);
    return codes;
  }
  std::vector<int> ErrorCodes() const {
    std::vector<int> codes;
    for (const auto& [code, text] : all) {
      if (code != 0) codes.push_back(code);
    }
    return codes;
  }
};

class ZipTree {
 public:
  ZipTree() {
    std::string pattern = (fs::temp_directory_path() / "gleaner-zip-XXXXXX").string();
    if (!mkdtemp(pattern.data())) ADD_FAILURE() << "mkdtemp failed";
    root_ = pattern;
    fs::create_directory(src());
    fs::create_directory(out());
    fs::create_directory(outside());
  }
  ~ZipTree() {
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }
  ZipTree(const ZipTree&) = delete;
  ZipTree& operator=(const ZipTree&) = delete;

  fs::path root() const { return root_; }
  fs::path src() const { return root_ / "src"; }
  fs::path out() const { return root_ / "out"; }
  fs::path outside() const { return root_ / "outside"; }
  fs::path archive(const std::string& name = "test.zip") const { return root_ / name; }

  // Runs the zip command inside src; arguments are passed to the shell as is.
  void Zip(const std::string& arguments) const {
    const std::string command = "cd " + ShellQuote(src().string()) + " && zip -q " + arguments;
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
  }

  // Everything in out, as names; folders and links marked so tests see them.
  std::vector<std::string> OutEntries() const { return Entries(out()); }
  std::vector<std::string> OutsideEntries() const { return Entries(outside()); }

  Messages Extract(TZipMaster& zip, const fs::path& archivePath, int* written = nullptr) const {
    Messages messages;
    zip.ZipFilename = archivePath.string();
    zip.ExtrBaseDir = out().string();
    zip.OnMessage = [&messages](int code, const std::string& text) {
      messages.all.emplace_back(code, text);
    };
    const int count = zip.Extract();
    if (written) *written = count;
    return messages;
  }

 private:
  static std::vector<std::string> Entries(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
      std::string name = entry.path().filename().string();
      if (entry.is_symlink())
        name += " ->link";
      else if (entry.is_directory())
        name += "/";
      names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path root_;
};

// An archive written by libzip from (name, content) pairs, deflated.
struct LibzipMember {
  std::string name;
  std::string content;
  bool link = false;  // content is then the link's target
};

inline void WriteWithLibzip(const fs::path& path, const std::vector<LibzipMember>& members) {
  int error = 0;
  zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  ASSERT_NE(archive, nullptr) << "zip_open " << error;
  for (const LibzipMember& member : members) {
    zip_source_t* source =
        zip_source_buffer(archive, member.content.data(), member.content.size(), 0);
    const zip_int64_t index = zip_file_add(archive, member.name.c_str(), source, ZIP_FL_ENC_UTF_8);
    ASSERT_GE(index, 0) << zip_strerror(archive);
    if (member.link) {
      const zip_uint32_t mode = S_IFLNK | 0777;
      zip_file_set_external_attributes(archive, static_cast<zip_uint64_t>(index), 0, ZIP_OPSYS_UNIX,
                                       mode << 16);
    }
  }
  ASSERT_EQ(zip_close(archive), 0) << zip_strerror(archive);
}

// A member's data as it sits in an archive.
struct RawData {
  uint16_t method = 0;  // 0 stored, 8 deflated
  uint32_t crc = 0;
  uint32_t size = 0;
  std::string bytes;
};

inline uint16_t Le16(const std::string& s, size_t at) {
  return static_cast<uint16_t>(static_cast<uint8_t>(s[at]) | static_cast<uint8_t>(s[at + 1]) << 8);
}
inline uint32_t Le32(const std::string& s, size_t at) {
  return Le16(s, at) | static_cast<uint32_t>(Le16(s, at + 2)) << 16;
}

// Lets libzip deflate content, then lifts the member's data out of the
// archive it wrote, for composing archives around it.
inline RawData DeflatedByLibzip(const fs::path& scratch, const std::string& content) {
  WriteWithLibzip(scratch, {{"m", content}});
  const std::string archive = ReadFile(scratch);
  RawData data;
  EXPECT_EQ(Le32(archive, 0), 0x04034b50u);
  EXPECT_EQ(Le16(archive, 6) & 0x8, 0) << "sizes must sit in the local header";
  data.method = Le16(archive, 8);
  data.crc = Le32(archive, 14);
  const uint32_t compressed = Le32(archive, 18);
  data.size = Le32(archive, 22);
  const size_t start = 30u + Le16(archive, 26) + Le16(archive, 28);
  data.bytes = archive.substr(start, compressed);
  fs::remove(scratch);
  return data;
}

inline uint32_t Crc32(const std::string& bytes) {
  uint32_t crc = 0xFFFFFFFFu;
  for (unsigned char byte : bytes) {
    crc ^= byte;
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

inline RawData Stored(const std::string& content) {
  return {0, Crc32(content), static_cast<uint32_t>(content.size()), content};
}

// Builds an archive byte by byte. Every field can be made to lie.
class ComposedZip {
 public:
  struct Entry {
    std::string name;
    RawData data;
    uint32_t localOffset = 0;
    uint32_t declaredCompressed = 0;
    uint32_t declaredSize = 0;
    uint32_t externalAttributes = 0;
    uint16_t madeBy = 0x031E;  // unix, version 3.0
  };

  // Appends a local header and data; returns the entry to list centrally.
  Entry AddLocal(const std::string& name, const RawData& data) {
    Entry entry{name, data, static_cast<uint32_t>(bytes_.size()),
                static_cast<uint32_t>(data.bytes.size()), data.size};
    Put32(0x04034b50);
    Put16(20);
    Put16(0);
    Put16(data.method);
    Put16(0);
    Put16(0x21);  // 1 January 1980
    Put32(data.crc);
    Put32(entry.declaredCompressed);
    Put32(entry.declaredSize);
    Put16(static_cast<uint16_t>(name.size()));
    Put16(0);
    bytes_ += name;
    bytes_ += data.bytes;
    return entry;
  }

  void AddCentral(const Entry& entry) { central_.push_back(entry); }

  std::string Finish() {
    const uint32_t directoryOffset = static_cast<uint32_t>(bytes_.size());
    for (const Entry& entry : central_) PutCentral(entry);
    const uint32_t directorySize = static_cast<uint32_t>(bytes_.size()) - directoryOffset;
    Put32(0x06054b50);
    Put16(0);
    Put16(0);
    Put16(static_cast<uint16_t>(central_.size()));
    Put16(static_cast<uint16_t>(central_.size()));
    Put32(directorySize);
    Put32(directoryOffset);
    Put16(0);
    return bytes_;
  }

 private:
  void PutCentral(const Entry& entry) {
    Put32(0x02014b50);
    Put16(entry.madeBy);
    Put16(20);
    Put16(0);
    Put16(entry.data.method);
    Put16(0);
    Put16(0x21);
    Put32(entry.data.crc);
    Put32(entry.declaredCompressed);
    Put32(entry.declaredSize);
    Put16(static_cast<uint16_t>(entry.name.size()));
    Put16(0);
    Put16(0);
    Put16(0);
    Put16(0);
    Put32(entry.externalAttributes);
    Put32(entry.localOffset);
    bytes_ += entry.name;
  }
  void Put16(uint16_t value) {
    bytes_ += static_cast<char>(value & 0xFF);
    bytes_ += static_cast<char>(value >> 8);
  }
  void Put32(uint32_t value) {
    Put16(static_cast<uint16_t>(value & 0xFFFF));
    Put16(static_cast<uint16_t>(value >> 16));
  }

  std::string bytes_;
  std::vector<Entry> central_;
};

// One well-formed member: local header and its central entry agree.
inline std::string ComposeSingle(const std::string& name, const RawData& data) {
  ComposedZip zip;
  zip.AddCentral(zip.AddLocal(name, data));
  return zip.Finish();
}

}  // namespace gleaner::ziptest
