// What the directory listing hands to the file specification: a listed name
// as a mask that still finds its file, and the folder path split over the
// two label lines.
#include <gtest/gtest.h>

#include <string>

#include "core/search/filespec.h"
#include "core/text/label_split.h"
#include "core/text/name_mask.h"
#include "core/walk/treescan.h"

namespace gleaner {
namespace {

struct MaskCase {
  std::string name;
  std::string mask;
};

TEST(MaskForListedName, KeepsPlainNamesAndWildcardsWhatTheFieldWouldLose) {
  const MaskCase cases[] = {
      {"A.TXT", "A.TXT"},
      {"middle blank.txt", "middle blank.txt"},
      {"\xc3\xa9t\xc3\xa9.txt", "\xc3\xa9t\xc3\xa9.txt"},  // valid UTF-8 stays as it is
      {"a,b.txt", "a?b.txt"},
      {",,", "??"},
      {" lead.txt", "?lead.txt"},
      {"trail.txt ", "trail.txt?"},
      {"  both  ", "??both??"},
      {"tab\t", "tab?"},
      {"\xff.txt", "?.txt"},                 // not text in the locale's code set
      {"\xe9t\xe9", "?t?"},                  // Latin-1 bytes under UTF-8
      {"\xe0\x80\x80x", "?x"},               // an overlong form: one character to the matcher
  };
  for (const MaskCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(MaskForListedName(c.name), c.mask);
  }
}

TEST(MaskForListedName, EachMaskIsOneMaskOfTheSpecAndFindsItsName) {
  const std::string names[] = {"a,b.txt", " lead.txt", "trail.txt ", "\xff,\xe9 ", "plain.c",
                               "x,y,z", "\xe0\x80\x80 "};
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    const std::string spec = "*.DOC," + MaskForListedName(name);
    const std::vector<std::string> masks = MasksOf(UpperAscii(spec));
    ASSERT_EQ(masks.size(), 2u);
    EXPECT_TRUE(MaskMatches(masks[1], name));
  }
}

// Every character 10 pixels wide, 'W' 300.
int TenPixels(const QString& text) {
  int width = 0;
  for (QChar c : text) width += c == QLatin1Char('W') ? 300 : 10;
  return width;
}

struct SplitCase {
  const char* text;
  const char* first;
  const char* second;
};

TEST(SplitDirectoryText, SplitsAfterTheLastSlashThatFits) {
  const SplitCase cases[] = {
      {"/home/docs", "/home/docs", ""},
      {"/aaaaaaaaaaaaaaaaaaaaaaa", "/aaaaaaaaaaaaaaaaaaaaaaa", ""},  // 240 pixels: fits
      {"/aaaaaaaaaaaaaaaaaaaaaaaa", "/", "aaaaaaaaaaaaaaaaaaaaaaaa"},  // 250: one slash only
      {"/aaaa/bbbbbbbbbb/cccccccccccccccc", "/aaaa/bbbbbbbbbb/", "cccccccccccccccc"},
      // The second line keeps the rest however long it is.
      {"/aa/bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb/c", "/aa/",
       "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb/c"},
      // The 25th character is a slash at 250 pixels: it does not fit.
      {"/aaaaaaaaaa/bbbbbbbbbbbb/ccc", "/aaaaaaaaaa/", "bbbbbbbbbbbb/ccc"},
      // A slash at 240 pixels still does.
      {"/aaaaaaaaaa/bbbbbbbbbbb/cccc", "/aaaaaaaaaa/bbbbbbbbbbb/", "cccc"},
      // The last character is never taken into the first line.
      {"/ab/W", "/ab/", "W"},
  };
  for (const SplitCase& c : cases) {
    SCOPED_TRACE(c.text);
    const LabelLines lines = SplitDirectoryText(QString::fromUtf8(c.text), 249, TenPixels);
    EXPECT_EQ(lines.first.toStdString(), c.first);
    EXPECT_EQ(lines.second.toStdString(), c.second);
  }
}

}  // namespace
}  // namespace gleaner
