#include "core/encoding/decoded_file.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "core/encoding/unicode_decode.h"
#include "core/files/read_fully.h"

namespace gleaner {
namespace {

constexpr std::string_view kMark{"\xEF\xBB\xBF", 3};
constexpr std::string_view kUtf8Replacement{"\xEF\xBF\xBD", 3};
// Room kept past a conversion's end for one more replacement.
constexpr size_t kOutSlack = 16;
// A read with at least this much room is decoded into the caller's buffer.
constexpr size_t kDirectRoom = 4096;

std::optional<UnicodeForm> FormOf(TextEncoding encoding) {
  switch (encoding) {
    case TextEncoding::Utf16Le: return UnicodeForm::Utf16Le;
    case TextEncoding::Utf16Be: return UnicodeForm::Utf16Be;
    case TextEncoding::Utf32Le: return UnicodeForm::Utf32Le;
    case TextEncoding::Utf32Be: return UnicodeForm::Utf32Be;
    case TextEncoding::Utf8:
    case TextEncoding::Utf8Bom:
    case TextEncoding::Legacy: return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace

struct DecodedFile::Converter {
  iconv_t cd = reinterpret_cast<iconv_t>(-1);
  ~Converter() {
    if (cd != reinterpret_cast<iconv_t>(-1)) iconv_close(cd);
  }
};

DecodedFile::DecodedFile()
    : in_(std::make_unique_for_overwrite<char[]>(kBlockSize)),
      out_(std::make_unique_for_overwrite<char[]>(kBlockSize + kOutSlack)) {}

DecodedFile::~DecodedFile() = default;

bool DecodedFile::Start(int fd, TextEncoding encoding, size_t skip, std::string_view legacyName, int64_t knownSize) {
  fd_ = fd;
  source_ = nullptr;
  offset_ = skip;
  knownSize_ = knownSize;
  eof_ = knownSize >= 0 && static_cast<int64_t>(skip) >= knownSize;
  return Begin(encoding, legacyName);
}

bool DecodedFile::Start(rx::ByteSource& source, TextEncoding encoding, std::string_view legacyName) {
  fd_ = -1;
  source_ = &source;
  offset_ = 0;
  knownSize_ = -1;
  eof_ = false;
  return Begin(encoding, legacyName);
}

bool DecodedFile::Begin(TextEncoding encoding, std::string_view legacyName) {
  failed_ = false;
  inStart_ = inEnd_ = 0;
  outStart_ = outEnd_ = 0;
  converter_ = nullptr;
  unicode_ = FormOf(encoding);
  if (encoding == TextEncoding::Utf8 || encoding == TextEncoding::Utf8Bom || unicode_) return true;
  // The searches read the decoded text as UTF-8 in every locale, so a
  // letter beyond ASCII is never lost to the locale's narrower code set.
  const std::string from(legacyName);
  std::unique_ptr<Converter>& held = converters_[from];
  if (!held) {
    auto made = std::make_unique<Converter>();
    made->cd = iconv_open("UTF-8", from.c_str());
    if (made->cd == reinterpret_cast<iconv_t>(-1)) {
      converters_.erase(from);
      fd_ = -1;
      source_ = nullptr;
      return false;
    }
    held = std::move(made);
  }
  converter_ = held.get();
  iconv(converter_->cd, nullptr, nullptr, nullptr, nullptr);  // a fresh start, whatever the last file left
  return true;
}

ssize_t DecodedFile::Input(char* into, size_t length) {
  const ssize_t n = source_ != nullptr ? source_->Read(into, length)
                                       : ReadFully(fd_, into, length, static_cast<int64_t>(offset_));
  if (n > 0) offset_ += static_cast<uint64_t>(n);
  return n;
}

// Moves the undecoded tail to the front and reads more behind it.
bool DecodedFile::Refill() {
  if (eof_ || failed_) return false;
  if (inStart_ > 0) {
    std::memmove(in_.get(), in_.get() + inStart_, inEnd_ - inStart_);
    inEnd_ -= inStart_;
    inStart_ = 0;
  }
  const ssize_t n = Input(in_.get() + inEnd_, kBlockSize - inEnd_);
  if (n > 0) {
    inEnd_ += static_cast<size_t>(n);
    if (knownSize_ >= 0 && offset_ >= static_cast<uint64_t>(knownSize_)) eof_ = true;
    return true;
  }
  if (n < 0) failed_ = true;
  eof_ = true;
  return false;
}

// Decodes what the input holds into TARGET: ROOM bytes, and kOutSlack more
// for a replacement after them. Returns the bytes made; 0 only once the
// file is read to its end or a read failed.
size_t DecodedFile::Convert(char* target, size_t room) {
  // A block that held only marks makes nothing: the next one is decoded.
  for (size_t kept = 0;;) {
    kept = ConvertOnce(target, room);
    if (kept > 0 || (eof_ && inStart_ == inEnd_) || failed_) return kept;
  }
}

// UTF-16/32 through our own decoder: whole units, a unit or a high
// surrogate that ends what was read kept for the read that brings the rest.
size_t DecodedFile::ConvertUnicode(char* target, size_t room) {
  if (inStart_ == inEnd_ && !Refill()) return 0;
  if (inEnd_ - inStart_ < 4 && !eof_) Refill();
  const DecodeStep step = DecodeUnicode(*unicode_, std::string_view(in_.get() + inStart_, inEnd_ - inStart_), eof_,
                                        target, room);
  inStart_ += step.read;
  return step.written;
}

size_t DecodedFile::ConvertOnce(char* target, size_t room) {
  if (unicode_) return ConvertUnicode(target, room);
  size_t made = 0;
  const auto emit = [&](std::string_view bytes) {
    std::memcpy(target + made, bytes.data(), bytes.size());
    made += bytes.size();
  };
  while (made == 0) {
    if (inStart_ == inEnd_ && !Refill()) return 0;
    char* inp = in_.get() + inStart_;
    size_t inLeft = inEnd_ - inStart_;
    char* outp = target + made;
    size_t outLeft = room - made;
    const size_t done = iconv(converter_->cd, &inp, &inLeft, &outp, &outLeft);
    const int error = done == static_cast<size_t>(-1) ? errno : 0;
    inStart_ = static_cast<size_t>(inp - in_.get());
    made = static_cast<size_t>(outp - target);
    if (error == EILSEQ) {
      emit(kUtf8Replacement);
      ++inStart_;
    } else if (error == EINVAL) {
      // A sequence cut by the end of what was read: the rest comes with the
      // next read, unless the file ends in it.
      const size_t before = inEnd_ - inStart_;
      if (!Refill() || inEnd_ - inStart_ == before) {
        if (failed_) return 0;
        emit(kUtf8Replacement);
        inStart_ = inEnd_;
      }
    }
    if (error == E2BIG || made >= room) break;
  }
  return made;
}

ssize_t DecodedFile::Read(char* buf, size_t capacity) {
  if (fd_ < 0 && source_ == nullptr) return -1;
  if (converter_ == nullptr && !unicode_) {
    // Stored as the searches read it: only the mark is left out.
    size_t want = capacity;
    if (knownSize_ >= 0) {
      const auto end = static_cast<uint64_t>(knownSize_);
      want = static_cast<size_t>(std::min<uint64_t>(want, end - std::min(offset_, end)));
    }
    return want == 0 ? 0 : Input(buf, want);
  }
  if (outStart_ == outEnd_ && capacity >= kDirectRoom + kOutSlack) {
    // Room enough: decoded straight into the reader's buffer, not copied.
    const size_t made = Convert(buf, capacity - kOutSlack);
    return failed_ ? -1 : static_cast<ssize_t>(made);
  }
  if (outStart_ == outEnd_) {
    outStart_ = 0;
    outEnd_ = Convert(out_.get(), kBlockSize);
    if (failed_) return -1;
  }
  const size_t n = std::min(capacity, outEnd_ - outStart_);
  std::memcpy(buf, out_.get() + outStart_, n);
  outStart_ += n;
  return static_cast<ssize_t>(n);
}

}  // namespace gleaner
