/*
 * Decides how a file's bytes are to be decoded, and reads a file as decoded text up to a size
 * limit. Detection looks at the first block only; the encoding and mark length it finds are what
 * the reader passes to DecodedFile, so both steps need the same legacy name.
 */
#include "core/encoding/file_encoding.h"

#include <algorithm>
#include <memory>

#include "core/encoding/decoded_file.h"
#include "core/files/open_file.h"
#include "core/files/read_fully.h"
#include "regex/encoding.h"

namespace gleaner {
namespace {

constexpr size_t kFirstLook = 100;

// First-look bytes below 32 other than tab, LF and CR: the per-file
// search's binary rule.
bool LooksBinary(std::string_view first) {
  return std::any_of(first.begin(), first.end(), [](char c) {
    // Without the cast, bytes from 128 up would be negative where char is signed and count as
    // below 32: 0xC3 is 195, not -61.
    const auto b = static_cast<unsigned char>(c);
    return b < 32 && b != 9 && b != 10 && b != 13;
  });
}

}  // namespace

bool ReadsLegacyText(std::string_view legacyName) {
  return !legacyName.empty() && rx::ResolvedEncoding() == rx::Encoding::Utf8;
}

FileEncoding DetectFileEncoding(int fd, std::string_view legacyName) {
  FileEncoding found;
  auto block = std::make_unique_for_overwrite<char[]>(DecodedFile::kBlockSize);
  const ssize_t got = ReadFully(fd, block.get(), DecodedFile::kBlockSize, 0);
  if (got <= 0) return found;
  const std::string_view first(block.get(), static_cast<size_t>(got));
  const std::string_view look = first.substr(0, kFirstLook);
  // Tried before the binary rule, because the zero bytes in UTF-16 text would look binary.
  if (const auto unicode = UnicodeByFirstBytes(look)) {
    found.encoding = *unicode;
  } else if (!LooksBinary(look) && ReadsLegacyText(legacyName)) {
    // The second argument is true when the block was not filled, so it holds the whole file; a
    // file of exactly 65536 bytes gives false.
    found.encoding = TextByFirstBlock(first, static_cast<size_t>(got) < DecodedFile::kBlockSize);
  }
  found.byteOrderMark = ByteOrderMarkLength(found.encoding, look);
  found.label = EncodingLabel(found.encoding, found.byteOrderMark > 0, legacyName);
  return found;
}

bool ReadDecodedText(const std::string& path, const FileEncoding& encoding, std::string_view legacyName,
                     int64_t maxBytes, std::string& text, bool& cut) {
  text.clear();
  cut = false;
  const OpenedFile file = OpenNamedFile(path, OpenFor::Reading);
  if (!file) return false;
  DecodedFile decoded;
  bool ok = decoded.Start(file.Fd(), encoding.encoding, encoding.byteOrderMark, legacyName);
  const size_t limit = static_cast<size_t>(std::max<int64_t>(maxBytes, 0));
  while (ok) {
    // One byte past the limit tells a text that just fits from a longer one.
    const size_t room = std::min(limit + 1 - std::min(limit + 1, text.size()), DecodedFile::kBlockSize);
    // With a limit of 10 the first room is 11; once 11 bytes are held it is 0 and reading stops.
    if (room == 0) break;
    const size_t at = text.size();
    text.resize(at + room);
    const ssize_t n = decoded.Read(text.data() + at, room);
    text.resize(at + static_cast<size_t>(std::max<ssize_t>(n, 0)));
    if (n < 0) ok = false;
    if (n <= 0) break;
  }
  if (!ok) {
    text.clear();
    return false;
  }
  if (text.size() > limit) {
    cut = true;
    text.resize(limit);
    // Ends the cut text on a whole line: at limit 10, "abc\ndefghijk" shrinks to "abc\n". Without
    // a line break the full limit is kept.
    const size_t lastBreak = text.rfind('\n');
    if (lastBreak != std::string::npos) text.resize(lastBreak + 1);
  }
  return true;
}

}  // namespace gleaner
