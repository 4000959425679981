#include "core/encoding/decoded_file.h"

#include <iconv.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "regex/encoding.h"

namespace gleaner {
namespace {

constexpr std::string_view kMark{"\xEF\xBB\xBF", 3};
constexpr std::string_view kUtf8Replacement{"\xEF\xBF\xBD", 3};
// Room iconv always has for one more character, and for a replacement.
constexpr size_t kOutSlack = 16;

const char* SourceName(TextEncoding encoding) {
  switch (encoding) {
    case TextEncoding::Utf16Le: return "UTF-16LE";
    case TextEncoding::Utf16Be: return "UTF-16BE";
    case TextEncoding::Utf32Le: return "UTF-32LE";
    case TextEncoding::Utf32Be: return "UTF-32BE";
    case TextEncoding::Utf8:
    case TextEncoding::Utf8Bom:
    case TextEncoding::Legacy: return nullptr;
  }
  return nullptr;
}

size_t UnitSize(TextEncoding encoding) {
  switch (encoding) {
    case TextEncoding::Utf16Le:
    case TextEncoding::Utf16Be: return 2;
    case TextEncoding::Utf32Le:
    case TextEncoding::Utf32Be: return 4;
    default: return 1;
  }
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
  offset_ = skip;
  knownSize_ = knownSize;
  eof_ = knownSize >= 0 && static_cast<int64_t>(skip) >= knownSize;
  failed_ = false;
  inStart_ = inEnd_ = 0;
  outStart_ = outEnd_ = 0;
  converter_ = nullptr;
  unitSize_ = UnitSize(encoding);
  dropMarks_ = encoding != TextEncoding::Legacy;
  if (encoding == TextEncoding::Utf8 || encoding == TextEncoding::Utf8Bom) return true;
  const bool utf8 = rx::ResolvedEncoding() == rx::Encoding::Utf8;
  const std::string from = encoding == TextEncoding::Legacy ? std::string(legacyName) : SourceName(encoding);
  const char* to = utf8 ? "UTF-8" : "ISO-8859-1";
  replacement_ = utf8 ? std::string(kUtf8Replacement) : std::string("?");
  dropMarks_ = dropMarks_ && utf8;
  std::unique_ptr<Converter>& held = converters_[from + '>' + to];
  if (!held) {
    auto made = std::make_unique<Converter>();
    made->cd = iconv_open(to, from.c_str());
    if (made->cd == reinterpret_cast<iconv_t>(-1)) {
      converters_.erase(from + '>' + to);
      fd_ = -1;
      return false;
    }
    held = std::move(made);
  }
  converter_ = held.get();
  iconv(converter_->cd, nullptr, nullptr, nullptr, nullptr);  // a fresh start, whatever the last file left
  return true;
}

// Moves the undecoded tail to the front and reads more behind it.
bool DecodedFile::Refill() {
  if (eof_ || failed_) return false;
  if (inStart_ > 0) {
    std::memmove(in_.get(), in_.get() + inStart_, inEnd_ - inStart_);
    inEnd_ -= inStart_;
    inStart_ = 0;
  }
  while (true) {
    const ssize_t n = pread(fd_, in_.get() + inEnd_, kBlockSize - inEnd_, static_cast<off_t>(offset_));
    if (n > 0) {
      inEnd_ += static_cast<size_t>(n);
      offset_ += static_cast<uint64_t>(n);
      if (knownSize_ >= 0 && offset_ >= static_cast<uint64_t>(knownSize_)) eof_ = true;
      return true;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) failed_ = true;
    eof_ = true;
    return false;
  }
}

void DecodedFile::Emit(std::string_view bytes) {
  std::memcpy(out_.get() + outEnd_, bytes.data(), bytes.size());
  outEnd_ += bytes.size();
}

// Decodes what the input holds into the emptied output buffer.
void DecodedFile::Convert() {
  outStart_ = outEnd_ = 0;
  while (outEnd_ == 0) {
    if (inStart_ == inEnd_ && !Refill()) return;
    char* inp = in_.get() + inStart_;
    size_t inLeft = inEnd_ - inStart_;
    char* outp = out_.get() + outEnd_;
    size_t outLeft = kBlockSize - outEnd_;
    const size_t done = iconv(converter_->cd, &inp, &inLeft, &outp, &outLeft);
    const int error = done == static_cast<size_t>(-1) ? errno : 0;
    inStart_ = static_cast<size_t>(inp - in_.get());
    outEnd_ = static_cast<size_t>(outp - out_.get());
    if (error == EILSEQ) {
      Emit(replacement_);
      inStart_ += std::min(unitSize_, inEnd_ - inStart_);
    } else if (error == EINVAL) {
      // A sequence cut by the end of what was read: the rest comes with the
      // next read, unless the file ends in it.
      const size_t before = inEnd_ - inStart_;
      if (!Refill() || inEnd_ - inStart_ == before) {
        if (failed_) return;
        Emit(replacement_);
        inStart_ = inEnd_;
      }
    }
    if (error == E2BIG || outEnd_ >= kBlockSize) break;
  }
  if (!dropMarks_) return;
  // Marks are rare; one search per block finds there is none.
  std::string_view made(out_.get(), outEnd_);
  if (made.find(kMark) == std::string_view::npos) return;
  size_t kept = 0;
  for (size_t at = 0; at < made.size();) {
    if (made.substr(at, kMark.size()) == kMark) {
      at += kMark.size();
      continue;
    }
    out_[kept++] = made[at++];
  }
  outEnd_ = kept;
}

ssize_t DecodedFile::Read(char* buf, size_t capacity) {
  if (fd_ < 0) return -1;
  if (converter_ == nullptr) {
    // Stored as the searches read it: only the mark is left out.
    if (eof_ && inStart_ == inEnd_) return failed_ ? -1 : 0;
    while (true) {
      const size_t want = knownSize_ >= 0 ? std::min<uint64_t>(capacity, static_cast<uint64_t>(knownSize_) - std::min<uint64_t>(offset_, static_cast<uint64_t>(knownSize_))) : capacity;
      if (want == 0) return 0;
      const ssize_t n = pread(fd_, buf, want, static_cast<off_t>(offset_));
      if (n < 0 && errno == EINTR) continue;
      if (n > 0) offset_ += static_cast<uint64_t>(n);
      return n;
    }
  }
  while (outStart_ == outEnd_) {
    if (eof_ && inStart_ == inEnd_) return failed_ ? -1 : 0;
    Convert();
    if (failed_) return -1;
  }
  const size_t n = std::min(capacity, outEnd_ - outStart_);
  std::memcpy(buf, out_.get() + outStart_, n);
  outStart_ += n;
  return static_cast<ssize_t>(n);
}

}  // namespace gleaner
