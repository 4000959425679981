// A text file's match lies on its band of background exactly where it is on
// its line, every match of the line, however the file is encoded and
// whatever the search's options; the line keeps its colour whole, and the
// viewer's own find lands on the very characters the bands cover.
#include <QCheckBox>
#include <QLineEdit>
#include <QTest>

#include "ui/viewer_fixture.h"

namespace gleaner::testing {
namespace {

// Line 1 holds a tab, a two-byte letter, a character beyond the BMP (two
// UTF-16 units) and CR LF; line 2 the word inside a longer one.
const std::string kMixed = "plain\n\tcaf\xC3\xA9 needle, \xF0\x9F\xA6\x8A NEEDLE\r\nneedles\n";

TEST_F(ViewerWindowTest, EachMatchLiesOnItsOwnBandAndItsLineKeepsItsColour) {
  Write("mixed.txt", kMixed);
  std::string utf16 = "\xFF\xFE";  // "\u00E9 needle x needle" and LF in UTF-16LE
  for (const char c : std::string("\xE9 needle x needle\n")) utf16 += std::string{c, '\0'};
  Write("utf16.txt", utf16);
  Write("legacy.txt", "caf\xE9 needle\r\n");
  struct Case {
    const char* name;
    const char* file;
    bool word, caseSensitive;
    std::vector<std::string> bands;
    std::vector<int> colouredLines;
  };
  const Case cases[] = {
      {"every match, case folded", "mixed.txt", false, false, {"12:6", "23:6", "31:6"}, {1, 2}},
      {"whole words only", "mixed.txt", true, false, {"12:6", "23:6"}, {1}},
      {"case respected", "mixed.txt", false, true, {"12:6", "31:6"}, {1, 2}},
      {"decoded from UTF-16", "utf16.txt", false, false, {"2:6", "11:6"}, {0}},
      {"decoded from a legacy code page", "legacy.txt", false, false, {"5:6"}, {0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    frm->chkWord->setChecked(c.word);
    frm->chkCase->setChecked(c.caseSensitive);
    Search("needle");
    SelectFile(c.file);
    ASSERT_TRUE(View([&](TfrmViewer& viewer) {
      EXPECT_EQ(BandedRuns(*viewer.edtFile), c.bands);
      EXPECT_EQ(ColouredLines(*viewer.edtFile), c.colouredLines);
    }));
  }
}

TEST_F(ViewerWindowTest, CtrlFFindsTheSameTextWhereTheBandsLie) {
  Write("mixed.txt", kMixed);
  Search("needle");
  SelectFile("mixed.txt");
  frm->show();
  ASSERT_TRUE(View([&](TfrmViewer& viewer) {
    const TRichEdit& box = *viewer.edtFile;
    const std::vector<std::string> bands = BandedRuns(box);
    ASSERT_EQ(bands.size(), 3u);
    viewer.txtFind->setText("needle");
    for (const std::string& band : bands) {
      QTest::keyClick(viewer.txtFind, Qt::Key_Return);
      EXPECT_EQ(std::to_string(box.SelStart()) + ":" + std::to_string(box.SelLength()), band);
    }
  }));
}

}  // namespace
}  // namespace gleaner::testing
