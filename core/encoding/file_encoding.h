// The encoding of a listed file, decided again by those who show it (the
// match list, the viewer, the printed matches) exactly as the per-file
// search decides it, and the decoded text the viewer shows.
//
// Contract: DetectFileEncoding reads the first block of FD (pread at 0;
// 64 KiB) and applies UnicodeByFirstBytes to its first 100 bytes, then, for
// a text file, TextByFirstBlock, the legacy code page counting only when
// ReadsLegacyText(LEGACYNAME). A file the first look calls binary, or one
// that cannot be read, is Utf8 (read as it stands). ReadDecodedText reads up
// to MAXBYTES of PATH's decoded text; longer text is cut after its last
// line break within them and CUT is set.
//
// Failure: ReadDecodedText returns false when the file cannot be opened or
// read or the system has no converter (TEXT empty); nothing is thrown.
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

// Text that is not UTF-8 is read in LEGACYNAME: only when one is chosen and
// the searches read UTF-8 (an 8-bit locale's code set is the legacy one).
bool ReadsLegacyText(std::string_view legacyName);

FileEncoding DetectFileEncoding(int fd, std::string_view legacyName);

bool ReadDecodedText(const std::string& path, const FileEncoding& encoding, std::string_view legacyName,
                     int64_t maxBytes, std::string& text, bool& cut);

}  // namespace gleaner
