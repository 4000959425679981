// One file's trigrams as the matcher reads it, for the index: the decoded
// text of a UTF-16/32 file or one with a UTF-8 mark, the bytes of binary
// files and of UTF-8 text, and for text with bytes beyond ASCII also that
// text decoded from the legacy code page (the file then depends on the
// legacy setting: kLegacyDependent). The same first look as the per-file
// search (perfile.h) decides kind, archive content and the WordPerfect mark.
//
// Contract: Read returns the sorted distinct folded trigrams (trigram.h) of
// everything the search of that file could read, a superset when unsure,
// with the file's flags. A file the index cannot vouch for gets
// kAlwaysSearch and no trigrams: a read that fails, more than
// kMaxFileTrigrams distinct trigrams, a WordPerfect file (its 0x80 and 0xCF
// read as blanks), text whose decoder is missing.
//
// Not thread-safe: one reader per thread; it keeps a 2 MiB bitmap and the
// decoders between files.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace gleaner {

inline constexpr uint32_t kFileBinary = 1;
inline constexpr uint32_t kFileArchiveContent = 2;
inline constexpr uint32_t kAlwaysSearch = 4;
inline constexpr uint32_t kLegacyDependent = 8;
// Read again after the build by an update (index_update.h), its times then
// settled: the build's 2 s rule does not hold it.
inline constexpr uint32_t kReadSinceBuild = 16;

inline constexpr size_t kMaxFileTrigrams = size_t{1} << 20;

struct FileTrigramsResult {
  uint32_t flags = 0;
  std::vector<uint32_t> trigrams;
};

class FileTrigramReader {
 public:
  FileTrigramReader();
  ~FileTrigramReader();
  FileTrigramReader(const FileTrigramReader&) = delete;
  FileTrigramReader& operator=(const FileTrigramReader&) = delete;

  FileTrigramsResult Read(int fd, const struct stat& st, std::string_view legacyEncoding);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace gleaner
