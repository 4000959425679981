// The match lines of a file without a window: what the lister reads, what
// it leaves out, and how a huge line is cut.
#include <gtest/gtest.h>

#include "core/globals/globals.h"
#include "core/results/match_lines.h"
#include "fixture.h"

namespace gleaner {
namespace {

using fixture::TempFolder;

MatchListRequest Request(const std::string& path, const std::string& pattern, bool binary = false) {
  MainGlobals globals;
  InitMainGlobals(globals);
  RemovePrivateTempPath(globals);
  MatchListRequest request;
  request.path = path;
  request.binary = binary;
  request.size = 1 << 20;
  request.pattern = pattern;
  request.binaryChars = globals.BinaryChars;
  return request;
}

std::vector<std::string> Texts(const std::vector<MatchLine>& lines) {
  std::vector<std::string> texts;
  for (const MatchLine& line : lines) texts.push_back(line.LineNumber + "|" + line.Text);
  return texts;
}

TEST(MatchLister, WhatIsReadAndWhatIsLeftOut) {
  TempFolder d;
  MatchLister lister;
  // A NUL inside a text line is part of its text, not its end.
  const std::string withNul = d.Write("nul.txt", std::string("x\nab\0c hit\n", 11));
  EXPECT_EQ(Texts(lister.List(Request(withNul, "hit"))),
            (std::vector<std::string>{std::string("2|ab\0c hit", 10)}));

  // WordPerfect: 0x80 and 0xCF read as blanks before the search.
  const std::string wp = d.Write("doc.wpd", std::string("\xFFWPC\x01\x02one\x80two\xCFthree", 19));
  EXPECT_EQ(Texts(lister.List(Request(wp, "one two three", true))),
            (std::vector<std::string>{"|\xFFWPCone two three"}));

  // The row's size bounds what a binary file gives.
  const std::string grown = d.Write("grown.bin", std::string("\x01hit hit", 8));
  MatchListRequest shorter = Request(grown, "hit", true);
  shorter.size = 4;
  EXPECT_EQ(Texts(lister.List(shorter)), (std::vector<std::string>{"|hit"}));

  const std::string fifo = d.Fifo("pipe.txt");  // must not block
  const std::string plain = d.Write("plain.txt", "hit\n");
  for (const MatchListRequest& nothing :
       {Request(d.Path("missing.txt"), "hit"), Request(d.Path("missing.bin"), "hit", true),
        Request(fifo, "hit"), Request(fifo, "hit", true), Request(plain, "[unclosed"),
        Request(plain, "[unclosed", true), Request(d.Root(), "hit")}) {
    EXPECT_TRUE(lister.List(nothing).empty()) << nothing.path << " " << nothing.pattern;
  }
  // The lister is reused from file to file.
  EXPECT_EQ(Texts(lister.List(Request(plain, "HIT"))), (std::vector<std::string>{"1|hit"}));
  MatchListRequest exact = Request(plain, "HIT");
  exact.caseSensitive = true;
  EXPECT_TRUE(lister.List(exact).empty());
}

TEST(BoundedLineText, AHugeLineIsCutAroundItsFirstMatch) {
  const std::string e = "~";
  const size_t limit = kLongestShownLine;
  const std::string exact(limit, 'a');
  EXPECT_EQ(BoundedLineText(exact, 0, 1, e), exact);

  // The match within the first stretch: the start of the line, one cut.
  const std::string early = std::string(100, 'a') + "HIT" + std::string(2 * limit, 'b');
  EXPECT_EQ(BoundedLineText(early, 100, 103, e), early.substr(0, limit) + e);

  // The match far in: the head, a cut, the lead-in and the match, a cut.
  const std::string far = std::string(3 * limit, 'a') + "HIT" + std::string(3 * limit, 'b');
  const std::string shown = BoundedLineText(far, 3 * limit, 3 * limit + 3, e);
  EXPECT_EQ(shown, std::string(kShownHead, 'a') + e + std::string(kShownLead, 'a') + "HIT" +
                       std::string(limit - kShownHead - kShownLead - 3, 'b') + e);

  // The match at the very end: no cut after it.
  const std::string atEnd = std::string(3 * limit, 'a') + "HIT";
  EXPECT_EQ(BoundedLineText(atEnd, 3 * limit, 3 * limit + 3, e),
            std::string(kShownHead, 'a') + e + std::string(kShownLead, 'a') + "HIT");

  // No match known (an empty range): the start, one cut.
  EXPECT_EQ(BoundedLineText(far, 0, 0, e), far.substr(0, limit) + e);

  // A cut never splits a UTF-8 sequence.
  std::string accents;
  while (accents.size() < 2 * limit) accents += "\xC3\xA9";
  const std::string cut = BoundedLineText("x" + accents, 0, 0, e);
  EXPECT_EQ(cut.size(), limit - 1 + e.size());
  EXPECT_EQ(cut.substr(cut.size() - 3), "\xC3\xA9~");
}

// Long lines: where the file search hands over only a line's start (it does
// for lines longer than it holds whole), the first match is found in the
// file; the numbers stay exact across them.
TEST(MatchLister, LinesTooLongToHoldShowTheirFirstMatch) {
  constexpr size_t kHuge = size_t{6} << 20;
  const std::string e = "~";
  const std::string a(kHuge, 'a');
  // Blocks of 1 KiB ending in "b": wherever a share of the line ends on a
  // block's edge, "b$" seems to match there; it matches only at the end.
  std::string blocks;
  while (blocks.size() < kHuge) blocks += std::string(1023, 'a') + "b";
  const std::string tail = std::string(kLongestShownLine - kShownHead - kShownLead - 6, 'b');
  struct Case {
    const char* name;
    std::string content, pattern;
    std::vector<std::string> listed;
  };
  const Case cases[] = {
      {"far in, two huge lines",
       "x NEEDLE\n" + a + "NEEDLE" + std::string(kHuge, 'b') + "\nshort\n" + a + a + "NEEDLE!\r\nNEEDLE end\n",
       "NEEDLE",
       {"1|x NEEDLE",
        "2|" + std::string(kShownHead, 'a') + e + std::string(kShownLead, 'a') + "NEEDLE" + tail + e,
        "4|" + std::string(kShownHead, 'a') + e + std::string(kShownLead, 'a') + "NEEDLE!",
        "5|NEEDLE end"}},
      {"anchored at the end", "first\n" + blocks + "\n", "b$",
       {"2|" + blocks.substr(0, kShownHead) + e + blocks.substr(blocks.size() - kShownLead - 1)}},
      {"held whole, the match at its end", "x\n" + std::string(10000, 'a') + "NEEDLE\r\ny NEEDLE\n", "NEEDLE$",
       {"2|" + std::string(kShownHead, 'a') + e + std::string(kShownLead, 'a') + "NEEDLE", "3|y NEEDLE"}},
      {"at the start", "NEEDLE" + a, "needle", {"1|NEEDLE" + a.substr(0, kLongestShownLine - 6) + e}},
  };
  TempFolder d;
  MatchLister lister;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MatchListRequest request = Request(d.Write("long.txt", c.content), c.pattern);
    request.ellipsis = e;
    const std::vector<std::string> listed = Texts(lister.List(request));
    ASSERT_EQ(listed.size(), c.listed.size());
    for (size_t n = 0; n < listed.size(); ++n) {
      EXPECT_LE(listed[n].size(), kLongestShownLine + 16);
      EXPECT_EQ(listed[n], c.listed[n]) << n;
    }
  }
}

}  // namespace
}  // namespace gleaner
