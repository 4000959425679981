// A file's text in UTF-8, decoded a block at a time from UTF-16/32, UTF-8
// with a byte-order mark, or a legacy code page: UTF-16/32 by our own
// decoder (unicode_decode.h), a legacy code page through the C library's
// iconv. The text is UTF-8 in every locale: the searches read decoded text
// as UTF-8 whatever the locale's code set. The file is never held whole:
// memory is a few blocks.
//
// Contract: Start(fd, encoding, ...) reads FD (not owned) with pread from
// just past the byte-order mark, so the descriptor's offset is left alone;
// Start(source, encoding, ...) reads SOURCE (not owned), whose bytes start
// just past the mark, so a caller that has read the first block already
// need not read it again. Read (rx::ByteSource) hands out the decoded bytes
// in order. A byte sequence that is not valid in the encoding (a lone
// surrogate, a value no character has, an odd last byte of UTF-16, a byte a
// code page leaves undefined) becomes U+FFFD, and decoding goes on right
// after it, so no later text is lost. A byte-order mark inside UTF-16/32
// text (files joined end to end) is dropped. UTF-8 with a mark is handed
// out as stored, only without it. A file that grows or shrinks while read
// gives what was read.
//
// Failure: Start returns false when the system has no converter for the
// legacy code page (nothing can be read then); Read returns -1 when a read
// of the file (or of the source) fails. Not thread-safe: one per thread;
// converters are kept and reused from file to file.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/encoding/text_encoding.h"
#include "core/encoding/unicode_decode.h"
#include "regex/block_reader.h"

namespace gleaner {

class DecodedFile : public rx::ByteSource {
 public:
  static constexpr size_t kBlockSize = size_t{64} << 10;

  DecodedFile();
  ~DecodedFile() override;
  DecodedFile(const DecodedFile&) = delete;
  DecodedFile& operator=(const DecodedFile&) = delete;

  // SKIP: the byte-order mark's length. KNOWNSIZE, when not negative, is
  // where the file ends (from fstat), sparing the read that would only
  // report the end. LEGACYNAME names the code page of TextEncoding::Legacy.
  bool Start(int fd, TextEncoding encoding, size_t skip, std::string_view legacyName, int64_t knownSize = -1);
  bool Start(rx::ByteSource& source, TextEncoding encoding, std::string_view legacyName);
  ssize_t Read(char* buf, size_t capacity) override;

 private:
  struct Converter;
  bool Begin(TextEncoding encoding, std::string_view legacyName);
  // The next stored bytes, from the descriptor or the source.
  ssize_t Input(char* into, size_t length);
  bool Refill();
  size_t Convert(char* target, size_t room);
  size_t ConvertOnce(char* target, size_t room);
  size_t ConvertUnicode(char* target, size_t room);

  std::map<std::string, std::unique_ptr<Converter>> converters_;
  Converter* converter_ = nullptr;      // a legacy code page's
  std::optional<UnicodeForm> unicode_;  // UTF-16/32, by our decoder
  int fd_ = -1;
  rx::ByteSource* source_ = nullptr;  // read instead of fd_ when set
  uint64_t offset_ = 0;
  int64_t knownSize_ = -1;
  bool eof_ = false;
  bool failed_ = false;
  std::unique_ptr<char[]> in_;
  size_t inStart_ = 0, inEnd_ = 0;
  std::unique_ptr<char[]> out_;
  size_t outStart_ = 0, outEnd_ = 0;
};

}  // namespace gleaner
