// The file list's count of a binary file and the match list's lines of it
// come through one window: over the same text, with the same block and
// long-line sizes, the lister lists as many lines as the counter counts
// matches, wherever the blocks end, and also where lines outgrow the
// longest whole line and matches outgrow the overlap.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "core/results/binary_lines.h"
#include "core/search/binary_count.h"
#include "fixture.h"

namespace gleaner {
namespace {

using fixture::TempFolder;

// Needles, runs of q around the longest match counted, runs of one letter
// far longer than small blocks and the overlap (lines long enough to be cut,
// matches longer than what is held), line feeds right after matches, and
// binary bytes the counter and the lister both keep as they are.
std::string BinaryText(size_t size, unsigned seed) {
  std::mt19937 random(seed);
  const std::string pieces[] = {"needle", "Needle", "needle\n", "needleneedle", "ab", " ",
                                "\n", "\r\n", "x", "y", "\x01", "\x02", "\x1B", "\x7F", "\xFF", "\xC3\xA9"};
  std::string text = "\x01";
  while (text.size() < size) {
    const unsigned pick = random() % 32;
    if (pick < std::size(pieces)) {
      text += pieces[pick];
    } else if (pick < 22) {
      text += std::string(3 + random() % 8, 'q');
    } else if (pick < 24) {
      text += std::string(random() % 600, static_cast<char>('a' + random() % 26));
    } else {
      text += static_cast<char>('a' + random() % 26);
    }
  }
  return text;
}

struct CountAndLines {
  int64_t counted = -1;
  int64_t listed = -1;
};

// The file list's count and the match list's number of lines, for one file
// read by both alike.
CountAndLines CountAndList(BinaryMatchCounter& counter, BinaryLineLister& lister, const std::string& path,
                           const std::string& content, const std::string& pattern, int maxMatchLen) {
  CountAndLines result;
  RGrepBlock block;
  EXPECT_EQ(CompileRGrep(pattern, kRGrepIgnoreCase, block), 0) << pattern;
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  EXPECT_GE(fd, 0) << path;
  const auto size = static_cast<int64_t>(content.size());
  const std::string first = content.substr(0, 100);  // as the per-file search hands them over
  result.counted = counter.Count(fd, size, first, first.rfind("\xFFWPC", 0) == 0, maxMatchLen, block);
  std::vector<MatchLine> lines;
  // Nothing removed: the lister's text is then the counter's.
  EXPECT_TRUE(lister.List(fd, size, "", maxMatchLen, 1 << 30, block, lines));
  result.listed = static_cast<int64_t>(lines.size());
  close(fd);
  return result;
}

TEST(BinaryWindow, TheListerListsAsManyLinesAsTheCounterCountsMatches) {
  TempFolder d;
  const std::string mixed = BinaryText(12000, 9);
  const std::string wordPerfect = "\xFFWPC" + BinaryText(6000, 5) + "\x80\xCF";
  const std::pair<std::string, std::string> files[] = {{d.Write("mixed.bin", mixed), mixed},
                                                       {d.Write("wp.bin", wordPerfect), wordPerfect}};
  struct Sizes {
    size_t block;
    size_t longestWholeLine;
  };
  constexpr size_t kWhole = BinaryMatchCounter::kLongestWholeLine;
  const Sizes sizes[] = {
      {1, kWhole}, {7, kWhole}, {1000, kWhole},                                 // lines held whole
      {2, 10}, {7, 10}, {16, 50}, {64, 10}, {64, 50}, {100, 200}, {1000, 200},  // lines cut
  };
  // Short matches, "$" and "&" across edges; runs that grow past the
  // overlap and so are cut where the windows end.
  const std::string patterns[] = {"needle", "\\<needle\\>", "needle$", "ab&needle",
                                  "e+d", "q+", "[a-z]+", "x.*y"};
  for (const Sizes& s : sizes) {
    BinaryMatchCounter counter(s.block, s.longestWholeLine);
    BinaryLineLister lister(s.block, s.longestWholeLine);
    for (const auto& [path, content] : files) {
      for (const std::string& pattern : patterns) {
        for (int maxMatchLen : {6, 300}) {
          const CountAndLines got = CountAndList(counter, lister, path, content, pattern, maxMatchLen);
          if (maxMatchLen == 300) {
            EXPECT_GT(got.counted, 0) << pattern;  // the fixture holds every pattern's matches
          }
          EXPECT_EQ(got.listed, got.counted)
              << path.substr(d.Root().size()) << " block " << s.block << " longest line "
              << s.longestWholeLine << " pattern " << pattern << " max " << maxMatchLen;
        }
      }
    }
  }
}

}  // namespace
}  // namespace gleaner
