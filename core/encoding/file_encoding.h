// The encoding of a listed file, decided again by those who show it (the
// match list, the viewer, the printed matches) exactly as the per-file
// search decides it.
//
// Contract: DetectFileEncoding reads the first block of FD (pread at 0;
// DecodedFile::kBlockSize bytes) and hands it to EncodingOfFirstBlock,
// which applies UnicodeByFirstBytes to its first 100 bytes, then, for a
// text file, TextByFirstBlock, the legacy code page counting only when
// ReadsLegacyText(LEGACYNAME). WHOLEFILE says the block holds the whole
// file. A file the first look calls binary, or one that cannot be read (an
// empty block), is Utf8 (read as it stands).
//
// Failure: none; nothing is thrown.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/encoding/text_encoding.h"

namespace gleaner {

struct FileEncoding {
  TextEncoding encoding = TextEncoding::Utf8;
  size_t byteOrderMark = 0;  // bytes of the mark the text starts after
  std::string label;         // EncodingLabel's name; empty for UTF-8
};

// Text that is not UTF-8 is read in LEGACYNAME when one is chosen, in
// every locale: its decoded text is UTF-8 whatever the locale's code set.
bool ReadsLegacyText(std::string_view legacyName);

FileEncoding DetectFileEncoding(int fd, std::string_view legacyName);
FileEncoding EncodingOfFirstBlock(std::string_view first, bool wholeFile, std::string_view legacyName);

}  // namespace gleaner
