/*
 * Reads a file into memory once and derives everything else from those bytes: fingerprint, kind,
 * encoding and text. The order matters, as each step can end the reading with a refusal and later
 * steps rely on earlier ones. UTF-8 text is copied from behind the mark, and other encodings go
 * through the decoder kept in the reader. A final count confirms that text lines and stored lines
 * pair up.
 */
#include "core/replace/file_text.h"

#include <algorithm>
#include <cstring>

#include "core/encoding/decoded_file.h"
#include "core/encoding/file_bytes.h"
#include "core/files/open_file.h"
#include "core/files/read_fully.h"
#include "core/search/perfile.h"

namespace gleaner {
namespace {

constexpr size_t kFirstLook = 100;

// Looks only at unit boundaries counted from `from`, so a pair of bytes shared by two characters
// is not counted, nor is an incomplete unit at the end.
size_t CountUnits(std::string_view bytes, size_t from, std::string_view unit) {
  size_t count = 0;
  for (size_t at = from; at + unit.size() <= bytes.size(); at += unit.size()) {
    if (bytes.compare(at, unit.size(), unit) == 0) ++count;
  }
  return count;
}

}  // namespace

std::string_view LineBreakUnit(TextEncoding encoding) {
  using namespace std::string_view_literals;
  // The `sv` suffix keeps the NULs: it takes the length from the literal, where a view made from a
  // plain pointer would stop at the first NUL.
  switch (encoding) {
    case TextEncoding::Utf16Le: return "\n\0"sv;
    case TextEncoding::Utf16Be: return "\0\n"sv;
    case TextEncoding::Utf32Le: return "\n\0\0\0"sv;
    case TextEncoding::Utf32Be: return "\0\0\0\n"sv;
    default: return "\n"sv;
  }
}

struct FileTextReader::Impl {
  DecodedFile decoder;
};

FileTextReader::FileTextReader() : impl_(std::make_unique<Impl>()) {}
FileTextReader::~FileTextReader() = default;

FileText FileTextReader::Read(const std::string& path, std::string_view legacyName, bool decode) {
  FileText file;
  OpenedFile opened = OpenNamedFile(path, OpenFor::Reading);
  if (!opened) {
    file.refusal = opened.Reason();
    return file;
  }
  if (fstat(opened.Fd(), &file.st) != 0) {
    file.refusal = std::strerror(errno);
    return file;
  }
  bool more = false;
  if (!ReadPrefix(opened.Fd(), kMostBytes, file.bytes, &more)) {
    file.refusal = std::strerror(errno);
    return file;
  }
  if (more) {
    file.bytes.clear();
    file.refusal = "it is larger than 512 MiB";
    return file;
  }
  // Taken before the `decode` test, so a caller that wants only the bytes gets a fingerprint as
  // well.
  file.fingerprint = FingerprintOf(file.st, file.bytes);
  if (!decode) return file;
  const std::string_view bytes = file.bytes;
  const std::string_view first = bytes.substr(0, kFirstLook);
  // Unicode is asked about first because UTF-16 and UTF-32 text is full of NULs, which would
  // otherwise count as binary.
  if (!UnicodeByFirstBytes(first) && KindOfFirstBytes(first) == FileKind::Binary) {
    file.refusal = "it is a binary file";
    return file;
  }
  file.encoding = EncodingOfFirstBlock(bytes.substr(0, DecodedFile::kBlockSize),
                                       bytes.size() <= DecodedFile::kBlockSize, legacyName);
  const TextEncoding encoding = file.encoding.encoding;
  const size_t mark = file.encoding.byteOrderMark;
  if (encoding == TextEncoding::Utf8 || encoding == TextEncoding::Utf8Bom) {
    file.text.assign(bytes.substr(mark));
    file.textIsBytes = true;
    return file;
  }
  file.textIsBytes = false;
  // Decodes from the bytes in memory, starting after the mark, so text and fingerprint describe
  // the same content even if the file changes meanwhile.
  FileBytes source(-1, static_cast<int64_t>(mark), bytes, true);
  if (!impl_->decoder.Start(source, encoding, legacyName)) {
    file.refusal = "there is no converter for its encoding (" + file.encoding.label + ")";
    return file;
  }
  char block[64 << 10];
  for (;;) {
    const ssize_t got = impl_->decoder.Read(block, sizeof block);
    if (got < 0) {
      file.refusal = "its text could not be decoded";
      return file;
    }
    if (got == 0) break;
    file.text.append(block, static_cast<size_t>(got));
  }
  const size_t textLines = static_cast<size_t>(std::count(file.text.begin(), file.text.end(), '\n'));
  // The planner steps through text lines and stored lines together; with unequal counts it would
  // look for matches in the wrong stored line.
  if (textLines != CountUnits(bytes, mark, LineBreakUnit(encoding))) {
    file.refusal = "its decoded lines do not match its stored ones";
  }
  return file;
}

}  // namespace gleaner
