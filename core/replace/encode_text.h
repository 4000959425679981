// A replacement's text put into a file's own encoding, so the bytes written
// beside the ones kept are the same kind of bytes.
//
// Contract: EncodeText turns TEXT, in the code set the searches read
// (UTF-8, or Latin-1 in an 8-bit locale), into ENCODING: UTF-8 (with or
// without a mark) as it is, UTF-16/32 in the given byte order without a
// mark, a legacy page (LEGACYNAME, iconv's name) strictly: no character is
// ever replaced by '?' or an approximation.
//
// Failure: as a value. A character the encoding cannot hold gives
// `unencodable` (that character, as UTF-8) and no bytes; a converter the
// system lacks gives `error`. Not thread-safe: one Encoder per thread; its
// converters are kept from call to call.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "core/encoding/text_encoding.h"

namespace gleaner {

struct EncodedText {
  bool ok = false;
  std::string bytes;
  std::string unencodable;  // the first character the encoding has no place for
  std::string error;        // no converter
};

class Encoder {
 public:
  Encoder();
  ~Encoder();
  Encoder(const Encoder&) = delete;
  Encoder& operator=(const Encoder&) = delete;

  EncodedText Encode(std::string_view text, TextEncoding encoding, std::string_view legacyName);

 private:
  struct Converter;
  std::map<std::string, std::unique_ptr<Converter>> converters_;
};

}  // namespace gleaner
