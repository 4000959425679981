// The match lines of a binary file read a block at a time: the same lines
// as one search over the whole cleaned text, wherever the block edges fall.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <random>

#include "core/results/binary_lines.h"
#include "core/globals/globals.h"
#include "core/results/match_lines.h"
#include "fixture.h"

namespace gleaner {
namespace {

using fixture::TempFolder;

std::string DefaultBinaryChars() {
  MainGlobals globals;
  InitMainGlobals(globals);
  RemovePrivateTempPath(globals);
  return globals.BinaryChars;
}

// The lines from the whole text at once: the file held in memory, cleaned,
// and searched from match end to match end.
std::vector<std::string> WholeTextLines(std::string text, const std::string& pattern,
                                        const std::string& binaryChars, int maxMatchLen, int limit) {
  if (text.compare(0, 4, "\xFFWPC") == 0) {
    for (char& c : text) {
      if (c == '\x80' || c == '\xCF') c = ' ';
    }
  }
  RemoveBytes(text, binaryChars);
  RGrepBlock block;
  EXPECT_EQ(CompileRGrep(pattern, kRGrepIgnoreCase, block), 0) << pattern;
  std::vector<std::string> lines;
  const std::string_view all(text);
  const char* from = all.data();
  while (static_cast<int>(lines.size()) < limit && RGrep(all, from, block) == 1) {
    const size_t start = static_cast<size_t>(block.matchStart - all.data());
    const size_t end = static_cast<size_t>(block.matchEnd - all.data());
    from = block.matchEnd;
    if (end - start > static_cast<size_t>(maxMatchLen)) continue;
    const size_t first = start > 30 ? start - 30 : 0;
    lines.emplace_back(all.substr(first, std::min(all.size(), end + 30) - first));
  }
  return lines;
}

std::vector<std::string> StreamedLines(BinaryLineLister& lister, const std::string& file, int64_t size,
                                       const std::string& pattern, const std::string& binaryChars,
                                       int maxMatchLen, int limit) {
  RGrepBlock block;
  EXPECT_EQ(CompileRGrep(pattern, kRGrepIgnoreCase, block), 0) << pattern;
  const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
  EXPECT_GE(fd, 0) << file;
  std::vector<MatchLine> lines;
  EXPECT_TRUE(lister.List(fd, size, binaryChars, maxMatchLen, limit, block, lines));
  close(fd);
  std::vector<std::string> texts;
  for (const MatchLine& line : lines) {
    EXPECT_TRUE(line.LineNumber.empty());
    texts.push_back(line.Text);
  }
  return texts;
}

// Short and long lines, removed bytes between the letters of needles, runs
// of one letter around the longest shown match, CR LF, accents and the
// WordPerfect bytes, so that small blocks cut through all of them.
std::string MixedBinaryText(size_t size, unsigned seed) {
  std::mt19937 random(seed);
  const std::string pieces[] = {"needle", "Needle", "ne\x01\x02" "edle", std::string("nee\0dle", 7),
                                " ", "\n", "\r\n", "x", "ab", std::string(1, '\0'), "\x7F",
                                "\x80", "\xCF", "\xC3\xA9", "needleneedle", "\x1B[0m"};
  std::string text;
  while (text.size() < size) {
    const unsigned pick = random() % 30;
    if (pick < std::size(pieces)) {
      text += pieces[pick];
    } else if (pick < 19) {
      text += std::string(3 + random() % 8, 'q');  // around the longest match shown
    } else if (pick < 20) {
      text += std::string(random() % 400, static_cast<char>('a' + random() % 26));  // long lines
    } else {
      text += static_cast<char>('a' + random() % 26);
    }
  }
  return text;
}

TEST(BinaryLineLister, BlockWiseLinesEqualTheWholeTextSearch) {
  TempFolder d;
  const std::string mixed = MixedBinaryText(5000, 3);
  // A needle formed only once the bytes between its letters are gone, on
  // both sides of many edges; matches at the very start and end.
  std::string removal = "needle";
  for (int n = 0; n < 40; ++n) removal += "ne" + std::string(n % 9, '\x01') + "edle" + std::string(n % 5, '\0');
  removal += "needle";
  const std::string wordPerfect = "\xFFWPC" + mixed;
  struct File {
    const char* name;
    std::string content;
  };
  const File files[] = {{"mixed.bin", mixed}, {"removal.bin", removal}, {"wp.bin", wordPerfect}};
  // Lines held whole: any pattern, however long its matches.
  const std::vector<std::string> anyPatterns = {"needle", "^needle", "needle$", "\\<needle\\>", "e+d",
                                                "need|le", "ab&needle", "q+", "\\<q+\\>", "x q"};
  // Lines cut (held whole only up to 50 bytes): matches shorter than the overlap.
  const std::vector<std::string> shortPatterns = {"needle", "^needle", "needle$", "\\<needle\\>", "q+",
                                                  "\\>le"};
  const std::string binaryChars = DefaultBinaryChars();
  for (size_t blockSize : {size_t{1}, size_t{7}, size_t{64}, size_t{1000}, size_t{1} << 20}) {
    BinaryLineLister wholeLines(blockSize);
    BinaryLineLister cutLines(blockSize, 50);
    for (const File& f : files) {
      const std::string path = d.Write(f.name, f.content);
      const auto size = static_cast<int64_t>(f.content.size());
      for (const std::string& chars : {binaryChars, std::string()}) {
        for (int maxMatchLen : {5, 300}) {
          for (int limit : {3, 500}) {  // 3: the last line comes from a later block
            const std::string label = std::string(f.name) + " block " + std::to_string(blockSize) +
                                      " max " + std::to_string(maxMatchLen) + " limit " +
                                      std::to_string(limit) + (chars.empty() ? " nothing removed" : "");
            for (const std::string& pattern : anyPatterns) {
              EXPECT_EQ(StreamedLines(wholeLines, path, size, pattern, chars, maxMatchLen, limit),
                        WholeTextLines(f.content, pattern, chars, maxMatchLen, limit))
                  << label << " pattern " << pattern;
            }
            for (const std::string& pattern : shortPatterns) {
              EXPECT_EQ(StreamedLines(cutLines, path, size, pattern, chars, maxMatchLen, limit),
                        WholeTextLines(f.content, pattern, chars, maxMatchLen, limit))
                  << label << " cut lines, pattern " << pattern;
            }
          }
        }
      }
    }
  }
}

TEST(BinaryLineLister, EdgesFallInsideMatchesAndTheirContext) {
  // Fixed lines, so the whole-text reference above is itself pinned down.
  TempFolder d;
  const std::string binaryChars = DefaultBinaryChars();
  const std::string before(40, 'a'), after(40, 'b');
  struct Case {
    const char* name;
    std::string content;
    std::string pattern;
    int maxMatchLen;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      // The removed bytes put the letters of the match in different blocks.
      {"removed", before + "ne" + std::string(20, '\x01') + "edle" + after, "needle", 300,
       {std::string(30, 'a') + "needle" + std::string(30, 'b')}},
      // Context cut short at both ends of the text, and a line feed in it.
      {"ends", "needle\n" + std::string(3, '\0') + "needle", "needle", 300, {"needle\nneedle", "needle\nneedle"}},
      // The WordPerfect blanks are made before the block is searched.
      {"wp", "\xFFWPC\x01one\x80two\xCFthree", "one two three", 300, {"\xFFWPCone two three"}},
      // A run longer than the longest shown match across an edge adds nothing,
      // and the search goes on after it.
      {"long", std::string(12, 'q') + " " + std::string(4, 'q'), "q+", 5,
       {std::string(12, 'q') + " " + std::string(4, 'q')}},
      // "^" only where a line starts in the cleaned text.
      {"caret", "x" + std::string(9, '\0') + "needle\nneedle", "^needle", 300, {"xneedle\nneedle"}},
  };
  for (size_t blockSize : {size_t{1}, size_t{3}, size_t{8}, size_t{4096}}) {
    BinaryLineLister lister(blockSize);
    for (const Case& c : cases) {
      const std::string path = d.Write(c.name, c.content);
      EXPECT_EQ(StreamedLines(lister, path, static_cast<int64_t>(c.content.size()), c.pattern, binaryChars,
                              c.maxMatchLen, 500),
                c.lines)
          << c.name << " block " << blockSize;
    }
    // A file that shrank since the run: what is left is the text.
    const std::string shrunk = d.Write("shrunk", std::string("a\0needle", 8));
    for (const std::string& chars : {binaryChars, std::string()}) {
      EXPECT_EQ(StreamedLines(lister, shrunk, 1000, "needle", chars, 300, 500),
                WholeTextLines(std::string("a\0needle", 8), "needle", chars, 300, 500))
          << "block " << blockSize << (chars.empty() ? " nothing removed" : "");
    }
  }
}

TEST(MatchLister, AHugeSparseBinaryFileListsItsMatches) {
  // 8 GiB, nearly all of it a hole of NULs: the listing must not try to hold
  // the file. One match sits across the 4 GiB mark, one at the very end.
  TempFolder d;
  const std::string path = d.Path("disk.img");
  const int64_t size = int64_t{8} << 30;
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(ftruncate(fd, size), 0);
  auto piece = [](char c) { return std::string(40, c) + "needle" + std::string(40, c); };
  const std::pair<int64_t, std::string> written[] = {
      {4096, piece('a')}, {(int64_t{4} << 30) - 43, piece('b')}, {size - 86, piece('c')}};
  for (const auto& [at, bytes] : written) {
    ASSERT_EQ(pwrite(fd, bytes.data(), bytes.size(), at), static_cast<ssize_t>(bytes.size()));
  }
  close(fd);

  MatchListRequest request;
  request.path = path;
  request.binary = true;
  request.size = size;
  request.pattern = "needle";
  request.binaryChars = DefaultBinaryChars();
  MatchLister lister;
  std::vector<std::string> texts;
  for (const MatchLine& line : lister.List(request)) texts.push_back(line.Text);
  std::vector<std::string> expected;
  for (char c : {'a', 'b', 'c'}) expected.push_back(std::string(30, c) + "needle" + std::string(30, c));
  EXPECT_EQ(texts, expected);

  // Enough lines found: the rest of the file is not read for more.
  request.maxMatches = 1;
  ASSERT_EQ(lister.List(request).size(), 1u);
}

}  // namespace
}  // namespace gleaner
