// The seven library calls as the per-file search, the match list and the
// pattern check use them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "regex_test_support.h"

namespace gleaner::rx::testing {
namespace {

// Drives the library calls in their usual order: compile a pattern, set a mode, open a file, call
// SFileRGrep until it returns null, then close. No call takes a handle, so pattern, mode and open
// file are state shared between calls, and each test sets its own pattern and mode. SFileClose
// returns the count: matching lines in counting mode, lines returned so far in line mode.
void CountingMode() { SFileSetFlags(0, 0, 0, -1, 0, -1); }
void LineMode() { SFileSetFlags(0, 0, -1, 0, 0, -1); }

int32_t CountThroughCalls(const std::string& pattern, int32_t caseFlag, const std::string& path) {
  SCompileRGrep(pattern, caseFlag);
  CountingMode();
  SFileOpen(path);
  while (SFileRGrep() != nullptr) {
  }
  return SFileClose();
}

std::vector<std::string> LinesThroughCalls(const std::string& pattern, int32_t caseFlag, const std::string& path) {
  SCompileRGrep(pattern, caseFlag);
  LineMode();
  SFileOpen(path);
  std::vector<std::string> out;
  while (const char* line = SFileRGrep()) out.emplace_back(line);
  EXPECT_EQ(SFileClose(), static_cast<int32_t>(out.size()));
  return out;
}

TEST(FileCalls, CountingAndLineModeOnOneFile) {
  TempDir dir;
  const std::string path = dir.Write("a.txt", "Alpha\r\nbeta\nalphabet");
  EXPECT_EQ(CountThroughCalls("alpha", -1, path), 1);
  EXPECT_EQ(CountThroughCalls("alpha", 0, path), 2);
  // Whether a line ends in CR LF, in LF or at the end of the file, it is returned with CR LF.
  EXPECT_EQ(LinesThroughCalls("alpha", 0, path), (std::vector<std::string>{"1:Alpha\r\n", "3:alphabet\r\n"}));
  EXPECT_EQ(LinesThroughCalls("^b", -1, path), (std::vector<std::string>{"2:beta\r\n"}));
}

TEST(FileCalls, FlagsMayComeAfterTheOpenAndHold) {
  TempDir dir;
  const std::string path = dir.Write("a.txt", "x\ny\nx\n");
  SCompileRGrep("x", -1);
  SFileOpen(path);
  LineMode();
  ASSERT_NE(SFileRGrep(), nullptr);
  EXPECT_EQ(SFileClose(), 1);  // line mode: the lines returned so far
  SFileOpen(path);             // line mode still holds
  EXPECT_STREQ(SFileRGrep(), "1:x\r\n");
  SFileClose();
  CountingMode();
  SFileOpen(path);
  EXPECT_EQ(SFileClose(), 2);  // counting mode counts even without SFileRGrep
}

TEST(FileCalls, WhatCannotBeSearchedCountsZero) {
  TempDir dir;
  const std::string path = dir.Write("a.txt", "abc\n");
  SCompileRGrep("b", -1);
  CountingMode();
  EXPECT_NE(SFileOpen((dir.path() / "missing").string()), 0);
  EXPECT_EQ(SFileRGrep(), nullptr);
  EXPECT_EQ(SFileClose(), 0);
  // The earlier "b" would match "abc", so the zero count below shows that a refused pattern does
  // not leave the previous one in force.
  EXPECT_NE(SCompileRGrep("[b", -1), 0);
  EXPECT_EQ(SFileOpen(path), 0);
  EXPECT_EQ(SFileRGrep(), nullptr);
  EXPECT_EQ(SFileClose(), 0);
  EXPECT_EQ(SFileClose(), 0);  // closing twice is harmless
}

TEST(FileCalls, OpeningAgainWithoutCloseStartsTheNewFile) {
  TempDir dir;
  const std::string one = dir.Write("1.txt", "q\nq\n");
  const std::string two = dir.Write("2.txt", "q\n");
  SCompileRGrep("q", -1);
  LineMode();
  SFileOpen(one);
  ASSERT_NE(SFileRGrep(), nullptr);
  SFileOpen(two);
  // Number 1 shows that reading restarted; going on in the first file would give "2:q". The line
  // already returned from that file is not added to the final count.
  EXPECT_STREQ(SFileRGrep(), "1:q\r\n");
  EXPECT_EQ(SFileRGrep(), nullptr);
  EXPECT_EQ(SFileClose(), 1);
}

}  // namespace
}  // namespace gleaner::rx::testing
