// One file read whole for a Replace: its bytes, its fingerprint, the
// encoding the per-file search would read it in, and its text in the
// searches' code set, so the preview, the diff and the writer all start
// from the same reading.
//
// Contract: ReadFileText opens PATH (a regular file or a link that ends
// at one), reads it to its end and fingerprints what was read. The first
// 100 bytes decide text or binary as the per-file search does (a mark or
// the NUL pattern of UTF-16/32, else no control byte but tab, LF, CR);
// the first block decides the encoding (core/encoding/file_encoding.h).
// UTF-8 text is the bytes after any mark; other text is decoded
// (core/encoding/decoded_file.h). Lines of the text and of the bytes
// correspond one to one: LineBreakUnit gives the bytes an LF is stored as.
//
// Failure: as a value in `refusal`: a file that cannot be opened or read
// (the system's reason), a binary file, one over kMostBytes, text whose
// encoding has no converter, a decoding whose lines do not match the
// file's. Not thread-safe: one FileTextReader per thread.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "core/encoding/file_encoding.h"
#include "core/replace/fingerprint.h"

namespace gleaner {

struct FileText {
  std::string bytes;
  struct stat st {};
  Fingerprint fingerprint;
  FileEncoding encoding;
  std::string text;         // decoded; for UTF-8 the bytes after the mark
  bool textIsBytes = true;  // text == bytes.substr(mark)
  std::string refusal;      // not offered: why
};

class FileTextReader {
 public:
  static constexpr int64_t kMostBytes = int64_t{512} << 20;

  FileTextReader();
  ~FileTextReader();
  FileTextReader(const FileTextReader&) = delete;
  FileTextReader& operator=(const FileTextReader&) = delete;

  // DECODE false: the bytes, stat and fingerprint only (a writer's look).
  FileText Read(const std::string& path, std::string_view legacyName, bool decode = true);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The stored form of an LF in ENCODING: "\n", "\n\0", "\0\n" and so on.
std::string_view LineBreakUnit(TextEncoding encoding);

}  // namespace gleaner
