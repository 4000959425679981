/*
 * Decides a file's encoding from its first block in two stages: a short look for Unicode marks and
 * patterns, then, for text with a legacy code page chosen, a check of the whole block. The result
 * starts as plain UTF-8 and stays so unless a stage changes it.
 */
#include "core/encoding/file_encoding.h"

#include <algorithm>
#include <memory>

#include "core/encoding/decoded_file.h"
#include "core/files/read_fully.h"

namespace gleaner {
namespace {

constexpr size_t kFirstLook = 100;

// First-look bytes below 32 other than tab, LF and CR: the per-file
// search's binary rule.
bool LooksBinary(std::string_view first) {
  return std::any_of(first.begin(), first.end(), [](char c) {
    // Without the cast, bytes from 0x80 up would be negative where char is signed, and so count as
    // controls.
    const auto b = static_cast<unsigned char>(c);
    return b < 32 && b != 9 && b != 10 && b != 13;
  });
}

}  // namespace

bool ReadsLegacyText(std::string_view legacyName) {
  return !legacyName.empty();
}

FileEncoding DetectFileEncoding(int fd, std::string_view legacyName) {
  auto block = std::make_unique_for_overwrite<char[]>(DecodedFile::kBlockSize);
  const ssize_t got = ReadFully(fd, block.get(), DecodedFile::kBlockSize, 0);
  if (got <= 0) return {};
  // Exactly 65536 bytes read counts as a file that goes on.
  return EncodingOfFirstBlock(std::string_view(block.get(), static_cast<size_t>(got)),
                              static_cast<size_t>(got) < DecodedFile::kBlockSize, legacyName);
}

FileEncoding EncodingOfFirstBlock(std::string_view first, bool wholeFile, std::string_view legacyName) {
  FileEncoding found;
  if (first.empty()) return found;
  const std::string_view look = first.substr(0, kFirstLook);
  // Must come before LooksBinary, since the NULs of UTF-16/32 text would make it binary.
  if (const auto unicode = UnicodeByFirstBytes(look)) {
    found.encoding = *unicode;
  } else if (!LooksBinary(look) && ReadsLegacyText(legacyName)) {
    found.encoding = TextByFirstBlock(first, wholeFile);
  }
  found.byteOrderMark = ByteOrderMarkLength(found.encoding, look);
  found.label = EncodingLabel(found.encoding, found.byteOrderMark > 0, legacyName);
  return found;
}

}  // namespace gleaner
