#include "core/results/binary_lines.h"

#include <algorithm>
#include <array>
#include <string>

#include "core/binary/word_perfect.h"
#include "core/files/read_fully.h"

namespace gleaner {
namespace {

constexpr int64_t kContext = kBinaryContext;

using DropTable = std::array<bool, 256>;

// Cleans LENGTH bytes in place as the whole text is cleaned; returns how
// many are left.
// Binary files are mostly NULs and other low bytes, so a branch per byte
// would mispredict all the time: each byte is stored, and kept or not by
// how far the end moves.
size_t CleanBlock(char* bytes, size_t length, bool wordPerfect, const DropTable& drop) {
  if (wordPerfect) BlankWordPerfectMarks(bytes, length);
  size_t kept = 0;
  for (size_t i = 0; i < length; ++i) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    bytes[kept] = static_cast<char>(b);
    kept += drop[b] ? 0 : 1;
  }
  return kept;
}

class Listing final : public BinaryWindow::User {
 public:
  Listing(bool wordPerfect, const DropTable& drop, int limit, std::vector<MatchLine>& lines)
      : wordPerfect_(wordPerfect), drop_(drop), limit_(limit), lines_(lines) {}

  size_t Clean(char* bytes, size_t length) override { return CleanBlock(bytes, length, wordPerfect_, drop_); }

  BinaryWindow::Answer Take(const BinaryWindow::Match& m) override {
    const int64_t end = m.base + static_cast<int64_t>(m.window.size());
    // The trailing context is all there once the window reaches past it.
    if (!m.windowHoldsEnd && m.stop + kContext > end) return BinaryWindow::Answer::SearchAgain;
    const int64_t first = std::max(m.start - kContext, m.base);
    const int64_t last = std::min(m.stop + kContext, end);
    lines_.push_back({std::string(), std::string(m.window.substr(static_cast<size_t>(first - m.base),
                                                                 static_cast<size_t>(last - first)))});
    const bool enough = static_cast<int>(lines_.size()) >= limit_;
    return enough ? BinaryWindow::Answer::Stop : BinaryWindow::Answer::Taken;
  }

 private:
  bool wordPerfect_;
  const DropTable& drop_;
  int limit_;
  std::vector<MatchLine>& lines_;
};

}  // namespace

BinaryLineLister::BinaryLineLister(size_t blockSize, size_t longestWholeLine)
    : window_(blockSize, longestWholeLine) {}

void BinaryLineLister::Release(size_t small) { window_.Release(small); }

bool BinaryLineLister::List(int fd, int64_t size, std::string_view binaryChars, int maxMatchLen,
                            int limit, RGrepBlock& block, std::vector<MatchLine>& lines) {
  if (size <= 0 || static_cast<int>(lines.size()) >= limit) return true;
  // The mark is looked for in the raw bytes, before anything is removed.
  char head[4];
  const ssize_t headLength = ReadFully(fd, head, static_cast<size_t>(std::min<int64_t>(size, 4)), 0);
  if (headLength < 0) return false;
  const bool wordPerfect = IsWordPerfect(std::string_view(head, static_cast<size_t>(headLength)));
  DropTable drop{};
  for (char c : binaryChars) drop[static_cast<unsigned char>(c)] = true;

  BinaryWindow::Pass pass;
  pass.fd = fd;
  pass.size = size;
  pass.maxMatchLen = maxMatchLen;
  pass.leadingContext = static_cast<size_t>(kContext);
  // A hole of a sparse file reads as NULs; when those are removed anyway,
  // it is stepped over instead of read (a disk image is mostly holes).
  pass.skipHoles = drop[0];
  Listing listing(wordPerfect, drop, limit, lines);
  return window_.Search(pass, block, listing) != BinaryWindow::Outcome::ReadFailed;
}

}  // namespace gleaner
