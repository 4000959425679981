#include "core/results/match_stretches.h"

#include <QString>
#include <QStringDecoder>
#include <algorithm>
#include <utility>

namespace gleaner {
namespace {

// Counts the characters a stream of UTF-8 makes, a stretch at a time. One
// decoder reads the whole line, so a sequence that a match's edge cuts, or
// bytes no UTF-8 holds, give the characters they give in the whole text.
class CharCounter {
 public:
  CharCounter(std::string_view bytes, bool opensText)
      : bytes_(bytes),
        // Only the text's very start loses a byte-order mark.
        decoder_(QStringConverter::Utf8,
                 opensText ? QStringConverter::Flag::Default : QStringConverter::Flag::ConvertInitialBom) {}

  // The characters made of the bytes before TO, which never goes back.
  int64_t At(size_t to) {
    if (to > done_) {
      const QString part = decoder_.decode(QByteArrayView(bytes_.data() + done_, static_cast<qsizetype>(to - done_)));
      units_ += part.size();
      done_ = to;
    }
    return units_;
  }

 private:
  std::string_view bytes_;
  QStringDecoder decoder_;
  size_t done_ = 0;
  int64_t units_ = 0;
};

bool IsAscii(std::string_view bytes) {
  return std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

}  // namespace

LineStretches::LineStretches(const std::string& pattern, bool caseSensitive) {
  compiled_ = CompileRGrep(pattern, caseSensitive ? kRGrepCaseSensitive : kRGrepIgnoreCase, block_) == 0;
}

std::vector<CharStretch> LineStretches::Of(std::string_view line, bool opensText, size_t room) {
  std::vector<std::pair<size_t, size_t>> matches;  // byte offsets [start, end)
  if (!compiled_) return {};
  // The library never reports an empty match, so each search moves on.
  for (const char* from = line.data(); matches.size() < room && RGrep(line, from, block_) == 1;
       from = block_.matchEnd) {
    matches.emplace_back(block_.matchStart - line.data(), block_.matchEnd - line.data());
  }
  std::vector<CharStretch> stretches;
  stretches.reserve(matches.size());
  if (matches.empty()) return stretches;
  if (IsAscii(line.substr(0, matches.back().second))) {
    for (const auto& [start, end] : matches) {
      stretches.push_back({static_cast<int32_t>(start), static_cast<int32_t>(end - start)});
    }
    return stretches;
  }
  CharCounter chars(line, opensText);
  for (const auto& [start, end] : matches) {
    const int64_t first = chars.At(start);
    const int64_t last = chars.At(end);
    if (last > first) stretches.push_back({static_cast<int32_t>(first), static_cast<int32_t>(last - first)});
  }
  return stretches;
}

}  // namespace gleaner
