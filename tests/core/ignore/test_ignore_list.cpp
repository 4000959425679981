// One ignore file's verdicts: the last matching line decides, '!' keeps,
// a trailing '/' meets folders alone, a '/' at the start or in the middle
// anchors to the file's folder; plain names and "*.x" lines, compared
// without the matcher, give the matcher's answers.
#include <gtest/gtest.h>

#include <string>

#include "core/ignore/ignore_list.h"

namespace {

using gleaner::IgnoreVerdict;

struct Case {
  const char* text;      // the file's lines
  const char* base;      // its folder from the root
  const char* relative;  // the entry's path from the root
  bool folder;
  IgnoreVerdict verdict;
};

TEST(IgnoreList, TheLastMatchingLineDecides) {
  const Case cases[] = {
      {"tags\n", "", "tags", false, IgnoreVerdict::Ignored},
      {"tags\n", "", "src/tags", false, IgnoreVerdict::Ignored},  // a name alone, at any depth
      {"tags\n", "", "xtags", false, IgnoreVerdict::None},
      {"*.o\n", "", "a/b.o", false, IgnoreVerdict::Ignored},
      {"*.o\n", "", ".o", false, IgnoreVerdict::Ignored},
      {"*.o\n", "", "o", false, IgnoreVerdict::None},
      {"*.o\n", "", "b.oo", false, IgnoreVerdict::None},
      {"*.o\n!keep.o\n", "", "keep.o", false, IgnoreVerdict::Kept},
      {"!keep.o\n*.o\n", "", "keep.o", false, IgnoreVerdict::Ignored},
      {"out/\n", "", "out", false, IgnoreVerdict::None},
      {"out/\n", "", "out", true, IgnoreVerdict::Ignored},
      {"a/b\n", "", "a/b", false, IgnoreVerdict::Ignored},
      {"a/b\n", "", "x/a/b", false, IgnoreVerdict::None},
      {"/top\n", "sub/", "sub/top", false, IgnoreVerdict::Ignored},  // from the file's own folder
      {"/top\n", "sub/", "sub/d/top", false, IgnoreVerdict::None},
      {"d/*.c\n", "sub/", "sub/d/x.c", false, IgnoreVerdict::Ignored},
      {"trail.txt  \n", "", "trail.txt", false, IgnoreVerdict::Ignored},
      {"\xEF\xBB\xBF" "bom\r\n", "", "bom", false, IgnoreVerdict::Ignored},
      {"# x\n\n   \n", "", "# x", false, IgnoreVerdict::None},
      {"/\n!\n", "", "a", true, IgnoreVerdict::None},
  };
  for (const Case& c : cases) {
    const gleaner::IgnoreList list = gleaner::ParseIgnoreText(c.text, c.base);
    const std::string relative = c.relative;
    const size_t nameAt = relative.rfind('/') == std::string::npos ? 0 : relative.rfind('/') + 1;
    EXPECT_EQ(list.Decide(relative, nameAt, c.folder), c.verdict) << c.text << " / " << c.relative;
  }
}

TEST(IgnoreList, TypedListsSplitAtSemicolonsAndDropBlanks) {
  const gleaner::IgnoreList list = gleaner::ParsePatternList(" node_modules/ ;;*.egg-info/; /build/ ", "");
  ASSERT_EQ(list.patterns.size(), 3u);
  EXPECT_EQ(list.Decide("a/node_modules", 2, true), IgnoreVerdict::Ignored);
  EXPECT_EQ(list.Decide("x.egg-info", 0, true), IgnoreVerdict::Ignored);
  EXPECT_EQ(list.Decide("build", 0, true), IgnoreVerdict::Ignored);
  EXPECT_EQ(list.Decide("a/build", 2, true), IgnoreVerdict::None);
}

}  // namespace
