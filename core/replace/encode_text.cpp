/*
 * Converts text from the regex engine's encoding, UTF-8 or ISO-8859-1, to the encoding of the file
 * it goes into. UTF-8 targets get the bytes unchanged; the others go through iconv, with one
 * descriptor kept per target name. Failure comes back as either an error sentence or the first
 * character the target cannot hold. Descriptors carry state, so calls on one Encoder must not
 * overlap.
 */
#include "core/replace/encode_text.h"

#include <iconv.h>

#include <cerrno>

#include "regex/encoding.h"
#include "regex/utf8.h"

namespace gleaner {
namespace {

// The byte order is part of each name, so iconv adds no byte order mark of its own.
const char* TargetName(TextEncoding encoding) {
  switch (encoding) {
    case TextEncoding::Utf16Le: return "UTF-16LE";
    case TextEncoding::Utf16Be: return "UTF-16BE";
    case TextEncoding::Utf32Le: return "UTF-32LE";
    case TextEncoding::Utf32Be: return "UTF-32BE";
    default: return nullptr;
  }
}

}  // namespace

struct Encoder::Converter {
  iconv_t cd = reinterpret_cast<iconv_t>(-1);
  ~Converter() {
    if (cd != reinterpret_cast<iconv_t>(-1)) iconv_close(cd);
  }
};

// Defined here because destroying the held converters needs the complete Converter type.
Encoder::Encoder() = default;
Encoder::~Encoder() = default;

EncodedText Encoder::Encode(std::string_view text, TextEncoding encoding, std::string_view legacyName) {
  EncodedText out;
  const bool utf8 = rx::ResolvedEncoding() == rx::Encoding::Utf8;
  if (encoding == TextEncoding::Utf8 || encoding == TextEncoding::Utf8Bom) {
    out.ok = true;
    out.bytes = text;
    return out;
  }
  const std::string to = encoding == TextEncoding::Legacy ? std::string(legacyName) : TargetName(encoding);
  const char* from = utf8 ? "UTF-8" : "ISO-8859-1";
  std::unique_ptr<Converter>& held = converters_[to];
  if (!held) {
    auto made = std::make_unique<Converter>();
    made->cd = iconv_open(to.c_str(), from);
    if (made->cd == reinterpret_cast<iconv_t>(-1)) {
      // Removes the empty entry that operator[] has just added; HELD must not be used after this.
      converters_.erase(to);
      out.error = "there is no converter to " + to + " on this system";
      return out;
    }
    held = std::move(made);
  }
  // Returns the descriptor to its initial state, which an earlier call that stopped at a bad
  // character may have left changed.
  iconv(held->cd, nullptr, nullptr, nullptr, nullptr);
  // Four bytes for each input byte covers ASCII going to UTF-32: 3 characters get 28 bytes, 12 of
  // them needed.
  std::string result(text.size() * 4 + 16, '\0');
  char* in = const_cast<char*>(text.data());
  size_t inLeft = text.size();
  char* put = result.data();
  size_t room = result.size();
  while (inLeft > 0) {
    if (iconv(held->cd, &in, &inLeft, &put, &room) != static_cast<size_t>(-1)) break;
    if (errno == E2BIG) {
      // iconv has already moved past what it converted, so the loop resumes there. Resizing can
      // move the buffer, so put is rebuilt from its offset: 26 bytes used of 28 leaves room for 30
      // of 56.
      const size_t used = static_cast<size_t>(put - result.data());
      result.resize(result.size() * 2);
      put = result.data() + used;
      room = result.size() - used;
      continue;
    }
    // iconv stops with IN at the start of the sequence it could not convert, so this offset
    // locates the character to report.
    const size_t at = static_cast<size_t>(in - text.data());
    out.unencodable = std::string(text.substr(at, utf8 ? rx::Utf8CharLengthAt(text, at) : 1));
    return out;
  }
  // A stateful page's closing shift, if it has one.
  iconv(held->cd, nullptr, nullptr, &put, &room);
  result.resize(static_cast<size_t>(put - result.data()));
  out.ok = true;
  out.bytes = std::move(result);
  return out;
}

}  // namespace gleaner
