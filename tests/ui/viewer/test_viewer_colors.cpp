// The viewer's colours under the desktop's palette: defaults follow it and
// stay readable on a dark one, picked colours are kept on a background they
// read on.
#include <QApplication>
#include <QPalette>

#include "ui/viewer/ViewerColors.h"
#include "ui/viewer_fixture.h"

namespace gleaner::testing {
namespace {

// Base and Text carry the exact values the case table expects back, (36, 36, 36) and (238, 238,
// 236), so a change here must be made there too.
QPalette DarkPalette() {
  QPalette dark;
  dark.setColor(QPalette::Window, QColor(53, 53, 53));
  dark.setColor(QPalette::WindowText, QColor(238, 238, 236));
  dark.setColor(QPalette::Base, QColor(36, 36, 36));
  dark.setColor(QPalette::Text, QColor(238, 238, 236));
  dark.setColor(QPalette::Button, QColor(53, 53, 53));
  dark.setColor(QPalette::ButtonText, QColor(238, 238, 236));
  return dark;
}

// Also the value c.palette is compared with to tell light rows from dark ones.
QPalette LightPalette() {
  QPalette light;
  light.setColor(QPalette::Base, Qt::white);
  light.setColor(QPalette::Text, Qt::black);
  return light;
}

// Settings keep a colour as an integer with red in the lowest byte: 255 is pure red, 0x00FFFF
// yellow and 0x800000 navy.
Settings WithColors(int text, int high) {
  Settings settings;
  settings.ViewerTextColor = text;
  settings.ViewerHighColor = high;
  return settings;
}

// The ratio is (lighter luminance + 0.05) / (darker + 0.05). White over black gives 1.05 / 0.05 =
// 21; red has luminance 0.2126, so white over red gives 1.05 / 0.2626, just under 4.
TEST(ViewerColors, ContrastIsTheWcagRatio) {
  EXPECT_NEAR(ContrastRatio(Qt::black, Qt::white), 21.0, 0.01);
  EXPECT_NEAR(ContrastRatio(Qt::white, Qt::white), 1.0, 0.001);
  EXPECT_NEAR(ContrastRatio(QColor(255, 0, 0), Qt::white), 4.0, 0.01);
}

TEST(ViewerColors, DefaultsFollowThePaletteAndPickedColoursGetABaseTheyReadOn) {
  struct Case {
    const char* name;
    QPalette palette;
    int text, high;
    QColor wantText, wantHigh, wantBase;  // invalid: only the contrast is checked
  };
  // The picked rows turn on contrast: navy has a ratio of about 1.03 on the dark Base but 16 on
  // white, and yellow about 1.07 on white but 19.6 on black.
  const Case cases[] = {
      {"defaults, light: as designed", LightPalette(), 0, 255, Qt::black, QColor(255, 0, 0), Qt::white},
      {"defaults, dark: the palette's text, a light red", DarkPalette(), 0, 255,
       QColor(238, 238, 236), QColor(), QColor(36, 36, 36)},
      {"picked, reading on dark: kept on dark", DarkPalette(), 0x00FFFF, 0x00FF00,
       QColor(255, 255, 0), QColor(0, 255, 0), QColor(36, 36, 36)},
      {"picked navy on dark: white behind", DarkPalette(), 0x800000, 0x0000C0,
       QColor(0, 0, 128), QColor(192, 0, 0), Qt::white},
      {"picked yellow on light: black behind", LightPalette(), 0x00FFFF, 255,
       QColor(255, 255, 0), QColor(), Qt::black},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ViewerColors colors = ColorsForViewer(WithColors(c.text, c.high), c.palette);
    EXPECT_EQ(colors.text, c.wantText);
    if (c.wantHigh.isValid()) {
      EXPECT_EQ(colors.high, c.wantHigh);
    }
    EXPECT_EQ(colors.base, c.wantBase);
    // Pure red on white is the design's own look; everything else reads.
    if (c.palette != LightPalette() || c.text != 0) {
      EXPECT_GE(ContrastRatio(colors.text, colors.base), kReadableContrast);
    }
    if (c.palette != LightPalette() && c.high == 255) {
      // Reached by the dark defaults row alone, whose high colour has no exact value in the table.
      EXPECT_GE(ContrastRatio(colors.high, colors.base), kReadableContrast);
    }
    // The mark's background is a band of lightness the match still reads on.
    EXPECT_GE(ContrastRatio(colors.mark, colors.base), 1.2);
    // On the default light row red on white is about 4.0, so a mark lying between them in
    // lightness has little room: at 1.2 from white it leaves red about 3.3, and beyond about 1.33
    // red drops below 3.0.
    EXPECT_GE(ContrastRatio(colors.high, colors.mark), 3.0);
  }
}

// The application's palette set for one test.
class PaletteFor {
 public:
  // The old palette is read in the initialiser, before it is replaced; the destructor puts it back
  // even when an ASSERT leaves the test early, as the palette is shared by the whole process.
  explicit PaletteFor(const QPalette& palette) : old_(QApplication::palette()) {
    QApplication::setPalette(palette);
  }
  ~PaletteFor() { QApplication::setPalette(old_); }

 private:
  QPalette old_;
};

TEST_F(ViewerWindowTest, UnderADarkPaletteTheTextAndTheMatchesReadOnTheBackground) {
  PaletteFor dark(DarkPalette());
  Write("t.txt", "plain line\nthe needle line\n");
  Search("needle");
  SelectFile("t.txt");
  ASSERT_TRUE(View([&](TfrmViewer& viewer) {
    const QColor base = viewer.edtFile->palette().color(QPalette::Base);
    const QColor text = viewer.edtFile->ColorAt(0);
    // Line indexes count from 0, so this is the first character of the needle line.
    const QColor match = viewer.edtFile->ColorAt(viewer.edtFile->LineIndex(1));
    EXPECT_NE(text, match);
    EXPECT_GE(ContrastRatio(text, base), 4.5);
    EXPECT_GE(ContrastRatio(match, base), 4.5);
  }));
}

TEST_F(ViewerWindowTest, AMatchIsMarkedByABackgroundAsWellAsItsColour) {
  Write("t.txt", "plain line\nthe needle line\n");
  // The length is given because the text starts with a NUL, at which a plain C string would end.
  Write("b.bin", std::string("\0x needle y", 11));
  Search("needle");
  struct Case {
    const char* file;
    int markFrom, markTo;  // the box's offsets under the mark
  };
  // In t.txt the first line takes 11 characters with its line feed and "the " four more, so the
  // word covers 15 up to, not including, 21. In b.bin the box's offsets are one below the file's
  // own 3 to 9.
  for (const Case& c : {Case{"t.txt", 15, 21}, Case{"b.bin", 2, 8}}) {
    SCOPED_TRACE(c.file);
    SelectFile(c.file);
    ASSERT_TRUE(View([&](TfrmViewer& viewer) {
      const TRichEdit& box = *viewer.edtFile;
      const QColor base = box.palette().color(QPalette::Base);
      const QColor mark = box.BackgroundAt(c.markFrom);
      ASSERT_TRUE(mark.isValid());
      EXPECT_NE(mark, base);
      for (int offset = c.markFrom; offset < c.markTo; ++offset) {
        EXPECT_EQ(box.BackgroundAt(offset), mark) << offset;
        EXPECT_EQ(box.ColorAt(offset), kRed) << offset;  // the stored colour stays
      }
      // An invalid colour means no background is set, so the band must stop exactly at the word's
      // ends.
      EXPECT_FALSE(box.BackgroundAt(c.markFrom - 1).isValid());
      EXPECT_FALSE(box.BackgroundAt(c.markTo).isValid());
    }));
  }
}

}  // namespace
}  // namespace gleaner::testing
