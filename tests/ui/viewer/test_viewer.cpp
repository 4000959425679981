// The file viewer opened from the main window on files the test writes and
// searches: where it opens, what it colours, how Previous and Next step,
// binary and WordPerfect/compound-document files, its layout, its captions
// and the files it cannot read.
#include <QAccessible>
#include <QCheckBox>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <functional>
#include <sys/stat.h>

#include "common/deadline.h"
#include "platform/widgets/BitButton.h"
#include "tests/platform/registry/store_fixture.h"
#include "ui/viewer_fixture.h"

namespace gleaner::testing {
namespace {

// The offsets below count from the start of the text: "first\n" takes 6 characters, "second
// needle\n" 14 and "third\r\n" 7, so the fourth line starts at 27 and the break after the second
// line is character 19.
TEST_F(ViewerWindowTest, ViewOpensAtTheTopWithNothingSelectedAndEveryMatchingLineColoured) {
  const std::string path = Write("t.txt", "first\nsecond needle\nthird\r\nneedle needle needle\nlast");
  Search("needle");
  SelectFile("t.txt");
  ASSERT_TRUE(View([&](TfrmViewer& viewer) {
    EXPECT_EQ(viewer.windowTitle().toStdString(), "File Viewer - " + path);
    EXPECT_EQ(viewer.edtFile->SelStart(), 0);
    EXPECT_EQ(viewer.edtFile->SelLength(), 0);
    EXPECT_EQ(viewer.edtFile->FirstVisibleLine(), 0);
    // Text files are coloured by the line, and lines count from 0, so the second and fourth lines
    // are 1 and 3.
    EXPECT_EQ(ColouredLines(*viewer.edtFile), (std::vector<int>{1, 3}));
    EXPECT_EQ(Recorded(), (std::vector<int32_t>{1, 3}));  // the line of three matches once
    EXPECT_EQ(TheViewerState().ViewLineStart[1], 27);     // after "third\r\n": CR LF counts two
    EXPECT_EQ(viewer.edtFile->ColorAt(19), QColor(Qt::black));  // the line break keeps its colour
  }));
  // Opening the viewer from the main window is what sets CurrentFilePath; the tests that build a
  // viewer by hand set it themselves.
  EXPECT_EQ(frm->CurrentFilePath, path);
}

TEST_F(ViewerWindowTest, TheFontAndColoursAreThoseOfTheSettingsAsLoaded) {
  ConfigFolder config;
  // Colours are stored with red in the lowest byte: 0x800000 is dark blue.
  config.WriteStore(
      "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software\\Sifter]\n"
      "\"ViewerFontName\"=\"DejaVu Sans Mono\"\n\"ViewerFontSize\"=dword:00000009\n"
      "\"ViewerTextColor\"=dword:00800000\n\"ViewerHighColor\"=dword:0000c000\n");
  // The fixture made the window before this store was written, so the settings have to be loaded
  // again.
  frm->LoadSettings();
  ASSERT_TRUE(boxes.boxes.empty());
  Write("t.txt", "plain\nneedle\n");
  // The length is given because the text begins with a NUL, which would end a plain C string at
  // once. That NUL is also what makes the file binary.
  Write("b.bin", std::string("\0x needle", 9));
  Search("needle");
  const QColor darkBlue(0, 0, 0x80), green(0, 0xc0, 0);
  for (const char* name : {"t.txt", "b.bin"}) {
    SCOPED_TRACE(name);
    SelectFile(name);
    ASSERT_TRUE(View([&](TfrmViewer& viewer) {
      TRichEdit& box = *viewer.edtFile;
      EXPECT_EQ(box.font().family(), "DejaVu Sans Mono");
      EXPECT_EQ(box.font().pixelSize(), 12);  // 9 points at 96 dots per inch
      EXPECT_EQ(box.FontColor(), darkBlue);
      EXPECT_EQ(box.ColorAt(0), darkBlue);
      // The place is looked up in the shown text because it differs between the files: 6 in t.txt,
      // and 2 in b.bin, whose NUL is not shown.
      EXPECT_EQ(box.ColorAt(box.Text().indexOf("needle")), green);
      EXPECT_TRUE(ColouredRuns(box).empty());  // nothing left in the default red
    }));
  }
}

TEST_F(ViewerWindowTest, NextAndPreviousStartFromTheCaretAndStopAtTheEnds) {
  Write("t.txt", NumberedLines(200, {5, 10, 150}));
  Search("needle");
  SelectFile("t.txt");
  ASSERT_TRUE(View([&](TfrmViewer& viewer) {
    TRichEdit& box = *viewer.edtFile;
    viewer.cmdNext->click();
    EXPECT_EQ(box.SelStart(), box.LineIndex(4));
    EXPECT_EQ(box.FirstVisibleLine(), 0);  // a third of the way down is past the top already
    // From within a matching line, Next must go on to a later match and not back to the start of
    // the same line.
    box.SetSelection(box.LineIndex(4) + 3, 0);  // inside the matching line
    viewer.cmdNext->click();
    EXPECT_EQ(box.SelStart(), box.LineIndex(9));
    viewer.cmdNext->click();
    viewer.cmdNext->click();  // after the last: nothing
    EXPECT_EQ(box.SelStart(), box.LineIndex(149));
    EXPECT_EQ(box.SelLength(), 0);
    EXPECT_TRUE(viewer.cmdNext->isEnabled());
    // Index 100 lies between the matches at 9 and 149, so Previous has to find 9 although the last
    // step ended on 149.
    box.SetSelection(box.LineIndex(100), 0);  // a click between matches
    viewer.cmdPrev->click();
    EXPECT_EQ(box.SelStart(), box.LineIndex(9));
    viewer.cmdPrev->click();
    viewer.cmdPrev->click();  // before the first: nothing
    EXPECT_EQ(box.SelStart(), box.LineIndex(4));
    EXPECT_TRUE(viewer.cmdPrev->isEnabled());
  }));
}

TEST_F(ViewerWindowTest, ADoubleClickOnAMatchLinePutsThatLineAtTheTopWithTheCaretAtItsStart) {
  Write("t.txt", NumberedLines(300, {3, 120, 250}));
  Search("needle");
  SelectFile("t.txt");
  frm->FillMatchList(false);
  ASSERT_EQ(frm->lstLines1->RowCount(), 3);
  ASSERT_EQ(frm->lstLines1->Text(1, 0), "120");
  frm->lstLines1->SelectRow(1);
  ASSERT_TRUE(WhileOpen([&] { frm->lstLines1DblClick(); }, [&](TfrmViewer& viewer) {
    TRichEdit& box = *viewer.edtFile;
    EXPECT_EQ(box.FirstVisibleLine(), 119);
    EXPECT_EQ(box.SelStart(), box.LineIndex(119));
    EXPECT_EQ(box.SelLength(), 0);
    viewer.cmdNext->click();
    EXPECT_EQ(box.FirstVisibleLine(), 249 - box.VisibleLineCount() / 3);
  }));
}

// WhileOpen and View return whether a viewer opened, so a false result here means that the click
// was ignored. The empty box list at the end shows that it was ignored silently.
TEST_F(ViewerWindowTest, ADoubleClickWithoutAUsableRowOpensNothing) {
  Write("t.txt", NumberedLines(5, {2}));
  Search("needle");
  SelectFile("t.txt");
  frm->lstLines1->Clear();
  // Replaces the real matches with one row that gives no line to go to.
  frm->lstLines1->AddRow("x2", {"not a number"});
  EXPECT_FALSE(WhileOpen([&] { frm->lstLines1DblClick(); }, [](TfrmViewer&) {}));  // none selected
  frm->lstLines1->SelectRow(0);
  EXPECT_FALSE(WhileOpen([&] { frm->lstLines1DblClick(); }, [](TfrmViewer&) {}));  // no number
  // Row -1 clears the selection, so View has no file to open.
  frm->lstFiles1->SelectRow(-1);
  EXPECT_FALSE(View([](TfrmViewer&) {}));
  EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(ViewerWindowTest, BinaryMatchesAreColouredThemselvesAndALongOneIsPassedOver) {
  // The match of ten characters, "abbbbbbbbc", is over this limit, while "ac" and "abc" are within
  // it.
  frm->settings.MaxMatchLen = 5;
  Write("b.bin", std::string("\0ac ", 4) + "abbbbbbbbc " + std::string("\x01\x02", 2) + "abc\n");
  Search("ab*c");
  SelectFile("b.bin");
  // Display text "ac abbbbbbbbc abc\n": the long match keeps the normal colour.
  ASSERT_TRUE(View([&](TfrmViewer& viewer) {
    TRichEdit& box = *viewer.edtFile;
    EXPECT_TRUE(box.WordWrap());
    EXPECT_EQ(box.Text(), "ac abbbbbbbbc abc\n");
    // Each run reads start:length. The NUL and the bytes 1 and 2 are not shown, so "ac" starts at
    // 0, the long match at 3 and "abc" at 14.
    EXPECT_EQ(ColouredRuns(box), (std::vector<std::string>{"0:2", "14:3"}));
    // For a binary file the recorded positions are character offsets, where for a text file they
    // are line numbers.
    EXPECT_EQ(Recorded(), (std::vector<int32_t>{0, 14}));
    EXPECT_EQ(box.SelStart(), 0);
    viewer.cmdNext->click();
    EXPECT_EQ(box.SelStart(), 14);  // straight over the long match
  }));
  // The match list passes over the long match too. Its rows and the recorded positions must stay
  // in step, since the second row is used to reach the second position.
  frm->FillMatchList(false);
  ASSERT_EQ(frm->lstLines1->RowCount(), 2);
  frm->lstLines1->SelectRow(1);  // the second match-list row is the second match
  ASSERT_TRUE(WhileOpen([&] { frm->lstLines1DblClick(); },
                        [&](TfrmViewer& viewer) { EXPECT_EQ(viewer.edtFile->SelStart(), 14); }));
}

// Text and binary files are both tried, because one is coloured by line and the other by match,
// and the limit has to hold for each.
TEST_F(ViewerWindowTest, MaxMatchesOfOneColoursOnlyTheFirstMatch) {
  frm->settings.MaxMatches = 1;
  Write("t.txt", NumberedLines(10, {2, 4, 6}));
  Write("b.bin", std::string("\0", 1) + "needle x needle");
  Search("needle");
  SelectFile("t.txt");
  ASSERT_TRUE(View([&](TfrmViewer& viewer) {
    EXPECT_EQ(ColouredLines(*viewer.edtFile), (std::vector<int>{1}));
  }));
  SelectFile("b.bin");
  ASSERT_TRUE(View([&](TfrmViewer& viewer) {
    EXPECT_EQ(ColouredRuns(*viewer.edtFile), (std::vector<std::string>{"0:6"}));
  }));
}

TEST_F(ViewerWindowTest, NoMoreThan5000MatchesAreRecordedWhateverMaxMatchesSays) {
  // Set above 5000 so that the fixed limit, and not the setting, is what stops the recording.
  frm->settings.MaxMatches = 9000;
  std::string text;
  for (int line = 0; line < 6000; ++line) text += "x\n";
  Write("t.txt", text);
  Search("x");
  SelectFile("t.txt");
  ASSERT_TRUE(View([&](TfrmViewer&) {
    EXPECT_EQ(TheViewerState().ViewMatchCount, 5000);
    EXPECT_EQ(TheViewerState().ViewMatchPos[4999], 4999);
  }));
}

TEST_F(ViewerWindowTest, TheCaseSensitiveBoxAsItIsAtOpeningDecidesTheColours) {
  Write("t.txt", "Needle\nneedle\nNEEDLE\n");
  Search("needle");
  SelectFile("t.txt");
  ASSERT_TRUE(View([&](TfrmViewer& viewer) {
    EXPECT_EQ(ColouredLines(*viewer.edtFile), (std::vector<int>{0, 1, 2}));
  }));
  // The search is not run again: the viewer looks for its matches itself when it opens, so
  // changing the box alone is enough to change the colours.
  frm->chkCase->setChecked(true);
  ASSERT_TRUE(View([&](TfrmViewer& viewer) {
    EXPECT_EQ(ColouredLines(*viewer.edtFile), (std::vector<int>{1}));
  }));
}

TEST_F(ViewerWindowTest, WordPerfectAndCompoundDocumentsShowTheirLineBreaks) {
  // The two 0xCC bytes come out as one CR LF and the bytes 0x80 and 0xCF as spaces, while 0xFF and
  // the NULs are dropped. That puts "needle" at 8 + 4 + 6 = 18.
  Write("w.wpd", std::string("\xFFWPC\0\0", 6) + "one\xCC\xCCtwo\x80three\xCFneedle");
  // The leading bytes up to the NUL are not shown, and each lone CR is shown as CR LF.
  Write("c.doc", std::string("\xD0\xCF\x11\xE0\0", 5) + "alpha\rbeta needle\r");
  Search("needle");
  SelectFile("w.wpd");
  ASSERT_TRUE(View([&](TfrmViewer& viewer) {
    TRichEdit& box = *viewer.edtFile;
    EXPECT_EQ(box.Text(), "WPCone\r\ntwo three needle");
    EXPECT_EQ(box.LineFromChar(box.Text().indexOf("two")), box.LineFromChar(0) + 1);
    EXPECT_EQ(ColouredRuns(box), (std::vector<std::string>{"18:6"}));
  }));
  SelectFile("c.doc");
  ASSERT_TRUE(View([&](TfrmViewer& viewer) {
    TRichEdit& box = *viewer.edtFile;
    EXPECT_EQ(box.Text(), "alpha\r\nbeta needle\r\n");
    EXPECT_EQ(box.LineFromChar(box.Text().indexOf("beta")), 1);
  }));
}

TEST_F(ViewerWindowTest, TheCaptionNamesAZipMemberWithItsArchive) {
  frm->chkSearchZip->setChecked(true);
  Write("src/member.txt", "a needle\n");
  // Zipped from inside src, so the member is stored as "member.txt" with no folder before it, as
  // the caption expects.
  Zip("src", "../pack.zip member.txt");
  // Without this the loose file would match as well and the list would have two rows.
  fs::remove_all(tree.path() + "/src");
  Search("needle");
  ASSERT_EQ(frm->lstFiles1->RowCount(), 1);
  frm->lstFiles1->SelectRow(0);
  // Column 6 holds the path of the copy extracted from the archive.
  const std::string copy = TextToPath(frm->lstFiles1->Text(0, 6));
  ASSERT_FALSE(copy.empty());
  ASSERT_TRUE(View([&](TfrmViewer& viewer) {
    EXPECT_EQ(viewer.windowTitle().toStdString(),
              "File Viewer - member.txt (in " + tree.path() + "/pack.zip)");
    EXPECT_EQ(ColouredLines(*viewer.edtFile), (std::vector<int>{0}));
  }));
  EXPECT_EQ(frm->CurrentFilePath, copy);  // the extracted copy is what is shown
}

// The files are removed after the search, so their rows are still listed when the viewer tries to
// open them. The text file brings up one box, and the binary file must not add a second.
TEST_F(ViewerWindowTest, AFileThatCannotBeReadOpensAnEmptyViewer) {
  const std::string text = Write("t.txt", "a needle\n");
  Write("b.bin", std::string("\0needle", 7));
  Search("needle");
  fs::remove(text);
  fs::remove(tree.path() + "/b.bin");
  SelectFile("t.txt");
  ASSERT_TRUE(View([&](TfrmViewer& viewer) {
    EXPECT_EQ(viewer.edtFile->Text(), "");
    EXPECT_EQ(TheViewerState().ViewMatchCount, 0);
    // With no matches recorded, Next has to leave the caret where it is.
    viewer.cmdNext->click();
    EXPECT_EQ(viewer.edtFile->SelStart(), 0);
  }));
  ASSERT_EQ(boxes.boxes.size(), 1u);  // the load error, in its own words
  EXPECT_TRUE(boxes.boxes[0].text.startsWith("Cannot open file \"" + QString::fromStdString(text) + "\"."))
      << boxes.boxes[0].text.toStdString();
  EXPECT_EQ(boxes.boxes[0].icon, BoxIcon::Exclamation);
  EXPECT_EQ(busyAtBox, (std::vector<bool>{false}));  // the box comes with the normal cursor
  SelectFile("b.bin");
  ASSERT_TRUE(View([&](TfrmViewer& viewer) { EXPECT_EQ(viewer.edtFile->Text(), ""); }));
  EXPECT_EQ(boxes.boxes.size(), 1u);  // a binary file says nothing
}

TEST_F(ViewerWindowTest, AListedFileNowAFifoOrADeviceIsRefusedInWordsWithoutReadingIt) {
  // Held in a named variable so that it lasts for the whole test; a temporary would be gone at the
  // end of this statement.
  const fixture::Deadline bound;  // /dev/zero read to its end, or a FIFO, never ends
  const std::string text = Write("t.txt", "a needle\n");
  Search("needle");
  // Each make puts something else at the path of the file already listed, and each reason is the
  // end of the message expected for it.
  const struct { const char* what; std::function<void()> make; const char* reason; } cases[] = {
      {"a link to the zero device", [&] { fs::create_symlink("/dev/zero", text); },
       "It is a character device, not a regular file"},
      {"a FIFO", [&] { ASSERT_EQ(::mkfifo(text.c_str(), 0600), 0); }, "It is a FIFO, not a regular file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Removes the link itself and not what it points to, so the second round clears away the first
    // round's link and leaves the device alone.
    fs::remove(text);
    c.make();
    // Each round expects exactly one box, so those of the round before are dropped.
    boxes.boxes.clear();
    SelectFile("t.txt");
    ASSERT_TRUE(View([&](TfrmViewer& viewer) { EXPECT_EQ(viewer.edtFile->Text(), ""); }));
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, "Cannot open file \"" + QString::fromStdString(text) + "\". " + c.reason);
  }
}

TEST_F(ViewerWindowTest, ATooLargeFileShowsItsFirstPartAndStepsThroughTheMatchesInIt) {
  Write("t.txt", NumberedLines(100, {2, 50, 90}));
  Search("needle");
  SelectFile("t.txt");
  frm->CurrentFilePath = tree.path() + "/t.txt";
  // Built by hand because MaxShownBytes has to be set after the viewer is made and before show,
  // which loads the file. The viewer frees itself when closed, and QPointer then becomes null.
  QPointer<TfrmViewer> viewer = new TfrmViewer(frm.get());
  viewer->MaxShownBytes = 800;  // some 57 lines
  viewer->show();
  const int shown = viewer->edtFile->LineCount();
  EXPECT_LT(shown, 70);
  EXPECT_GT(shown, 50);
  EXPECT_EQ(Recorded(), (std::vector<int32_t>{1, 49}));
  viewer->cmdNext->click();
  viewer->cmdNext->click();
  EXPECT_EQ(viewer->edtFile->SelStart(), viewer->edtFile->LineIndex(49));
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_TRUE(boxes.boxes[0].text.contains("too large")) << boxes.boxes[0].text.toStdString();
  EXPECT_EQ(busyAtBox, (std::vector<bool>{false}));
  viewer->close();
}

TEST_F(ViewerWindowTest, ATooLargeBinaryFileShowsItsFirstPartWithTheMatchesInIt) {
  // Matches at 100, 700 and 1500: the last lies past the part shown.
  std::string bytes(2000, 'x');
  bytes[0] = '\0';
  // Each replacement is as long as the text it covers, so the file stays at 2000 bytes and the
  // later offsets hold.
  for (size_t at : {100u, 700u, 1500u}) bytes.replace(at, 6, "needle");
  Write("b.bin", bytes);
  Search("needle");
  SelectFile("b.bin");
  frm->CurrentFilePath = tree.path() + "/b.bin";
  QPointer<TfrmViewer> viewer = new TfrmViewer(frm.get());
  viewer->MaxShownBytes = 800;
  viewer->show();
  EXPECT_EQ(viewer->edtFile->Text().size(), 799);  // the NUL goes
  // One less than the places in the file, 100 and 700, because the NUL before them is not shown.
  EXPECT_EQ(Recorded(), (std::vector<int32_t>{99, 699}));
  viewer->cmdNext->click();
  viewer->cmdNext->click();
  // A third step has nowhere to go, as the match at 1500 is past the 800 bytes loaded, so the
  // caret stays at 699.
  viewer->cmdNext->click();
  EXPECT_EQ(viewer->edtFile->SelStart(), 699);
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_TRUE(boxes.boxes[0].text.contains("too large")) << boxes.boxes[0].text.toStdString();
  viewer->close();
}

// The colours are read back from the box and checked against the box's own
// text: a mark made from another reading of the file, or from more of it
// than is shown, lands on a line without a match.
TEST_F(ViewerWindowTest, EveryColouredPlaceHoldsAMatchOfTheTextShown) {
  // Adds a zero high byte to each character, which gives UTF-16LE for ASCII text and for nothing
  // else.
  auto utf16 = [](std::string_view ascii) {
    std::string bytes;
    for (char c : ascii) bytes += std::string{c, '\0'};
    return bytes;
  };
  struct Case {
    const char* file;
    std::string bytes;
    int64_t maxShownBytes;
    std::vector<std::string> coloured;  // the texts of the coloured runs
  };
  const std::string y(2000, 'y');
  // The expected texts are UTF-8 whatever the file's encoding: the byte E0 of the legacy file
  // comes back as C3 A0. Text files give whole lines without their breaks, and the binary file
  // just the matches.
  const Case cases[] = {
      {"utf-8.txt", "caf\xC3\xA9\nthe needle\nNEEDLE \xC3\xA9t\xC3\xA9\n", kViewerMaxShownBytes,
       {"the needle", "NEEDLE \xC3\xA9t\xC3\xA9"}},
      {"utf-16le-with-bom.txt", "\xFF\xFE" + utf16("first\r\nthe needle\r\nlast\r\nNeedle\r\n"), kViewerMaxShownBytes,
       {"the needle", "Needle"}},
      {"legacy-code-page.txt", "caf\xE9\r\n\xE0 la needle\r\n", kViewerMaxShownBytes, {"\xC3\xA0 la needle"}},
      {"crlf-last-line-without-break.txt", "a\r\nneedle\r\n\r\nb needle", kViewerMaxShownBytes,
       {"needle", "b needle"}},
      {"longer-than-shown-match-in-it.txt", "needle " + y, 1000, {"needle " + y.substr(0, 993)}},
      {"longer-than-shown-match-past-it.txt", y + " needle", 1000, {}},
      {"binary.bin", std::string("\0", 1) + "a needle\x01\r\nNeedle", kViewerMaxShownBytes, {"needle", "Needle"}},
  };
  // All the files are written first, so that one search lists them all.
  for (const Case& c : cases) Write(c.file, c.bytes);
  Search("needle");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    SelectFile(c.file);
    frm->CurrentFilePath = tree.path() + "/" + c.file;
    QPointer<TfrmViewer> viewer = new TfrmViewer(frm.get());
    viewer->MaxShownBytes = c.maxShownBytes;
    viewer->show();
    const TRichEdit& box = *viewer->edtFile;
    std::vector<std::string> coloured;
    for (const std::string& run : ColouredRuns(box)) {
      const size_t colon = run.find(':');
      // Turns a start:length run back into the characters it covers in the box.
      coloured.push_back(box.Text().mid(std::stoi(run.substr(0, colon)), std::stoi(run.substr(colon + 1))).toStdString());
    }
    EXPECT_EQ(coloured, c.coloured);
    // Compared as well as the texts, so that a match recorded but not coloured does not go
    // unnoticed.
    EXPECT_EQ(TheViewerState().ViewMatchCount, static_cast<int>(c.coloured.size()));
    viewer->close();
  }
}

TEST_F(ViewerWindowTest, DesignLayoutCompactLayoutOnAn800WideScreenAndResizing) {
  struct Case { QSize screen; QSize window; int prev, next, close; };
  // The widest screen expects the same window and button places as the 1024 one, so the design
  // size is not stretched to fill it. Only the 800 screen moves the buttons closer together.
  for (const Case& c : {Case{{1024, 768}, {1024, 735}, 275, 435, 611},
                        Case{{800, 600}, {800, 575}, 130, 290, 470},
                        Case{{1280, 1024}, {1024, 735}, 275, 435, 611}}) {
    SCOPED_TRACE(c.screen.width());
    ConfigFolder fresh;  // no size remembered from the case before
    // Made after the fresh folder, and for this case's screen, in place of the window the fixture
    // built.
    frm = MakeMainWindow(c.screen);
    Write("t.txt", "needle\n");
    Search("needle");
    SelectFile("t.txt");
    ASSERT_TRUE(View([&](TfrmViewer& viewer) {
      EXPECT_EQ(viewer.frameGeometry().size(), c.window);
      EXPECT_EQ(viewer.pos(), QPoint(0, 0));
      EXPECT_EQ(viewer.cmdPrev->x(), c.prev);
      EXPECT_EQ(viewer.cmdNext->x(), c.next);
      EXPECT_EQ(viewer.cmdClose->x(), c.close);
      // Checks the places that depend on the window's size. The buttons keep their tops 57 above
      // the bottom edge, so at a height of 500 they stand at 443 and the text box, which ends 15
      // above them, is 428 high.
      auto placedForHeight = [&](QSize client) {
        for (QWidget* button : {static_cast<QWidget*>(viewer.cmdPrev), static_cast<QWidget*>(viewer.cmdNext),
                                static_cast<QWidget*>(viewer.cmdClose), static_cast<QWidget*>(viewer.lblMatchNo)}) {
          EXPECT_EQ(button->y(), client.height() - 57);
        }
        // One pixel of difference is allowed, since controls of odd and even heights cannot share
        // an exact centre.
        EXPECT_LE(std::abs(viewer.txtFind->geometry().center().y() - viewer.cmdClose->geometry().center().y()), 1);
        EXPECT_LE(viewer.txtFind->geometry().right(), client.width());
        EXPECT_EQ(viewer.edtFile->geometry(), QRect(0, 0, client.width(), viewer.cmdClose->y() - 15));
      };
      placedForHeight(viewer.size());
      viewer.resize(900, 500);
      // Lets the event loop run so that the new size has reached the layout before it is checked.
      QTest::qWait(10);
      placedForHeight({900, 500});
      EXPECT_EQ(viewer.cmdPrev->x(), c.prev);  // the left edges stay
    }));
  }
}

TEST_F(ViewerWindowTest, TheNextViewerOpensAtTheSizeTheLastOneWasLeftAt) {
  ConfigFolder config;
  Write("t.txt", "needle\n");
  Search("needle");
  SelectFile("t.txt");
  // The size is remembered when this viewer closes, which View sees to before the next one is
  // opened.
  ASSERT_TRUE(View([&](TfrmViewer& viewer) { viewer.resize(1200, 800); }));
  ASSERT_TRUE(View([&](TfrmViewer& viewer) {
    EXPECT_EQ(viewer.size(), QSize(1200, 800));
    EXPECT_EQ(viewer.cmdClose->y(), 800 - 57);  // its own rules still place the buttons
  }));
}

TEST_F(ViewerWindowTest, EveryControlHasAnAccessibleNameAndDescription) {
  Write("t.txt", "needle\n");
  Search("needle");
  SelectFile("t.txt");
  ASSERT_TRUE(View([&](TfrmViewer& viewer) {
    // The casts give the list a single element type, as the controls are of different classes.
    for (QWidget* control : {static_cast<QWidget*>(&viewer), static_cast<QWidget*>(viewer.edtFile),
                             static_cast<QWidget*>(viewer.cmdPrev), static_cast<QWidget*>(viewer.cmdNext),
                             static_cast<QWidget*>(viewer.cmdClose), static_cast<QWidget*>(viewer.lblMatchNo),
                             static_cast<QWidget*>(viewer.txtFind)}) {
      SCOPED_TRACE(control->objectName().toStdString());
      // Asked of the accessibility interface and not of the property, because a name may also come
      // from a button's text or a window's title.
      EXPECT_FALSE(QAccessible::queryAccessibleInterface(control)->text(QAccessible::Name).isEmpty());
      EXPECT_FALSE(control->accessibleDescription().isEmpty());
    }
    // The window reads as its caption, which names the file.
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&viewer)->text(QAccessible::Name), viewer.windowTitle());
    EXPECT_TRUE(viewer.windowTitle().startsWith("File Viewer - "));
    EXPECT_EQ(viewer.cmdPrev->text(), "&Previous Match");
    EXPECT_EQ(viewer.cmdNext->text(), "&Next Match");
    EXPECT_EQ(viewer.cmdClose->text(), "&Close");
  }));
}

TEST_F(ViewerWindowTest, CloseFreesTheViewer) {
  Write("t.txt", "needle\n");
  Search("needle");
  SelectFile("t.txt");
  // WhileOpen checks the window is gone; here it goes by its own button.
  ASSERT_TRUE(WhileOpen([&] { frm->View1Click(); }, [](TfrmViewer& viewer) { viewer.cmdClose->click(); }));
}

}  // namespace
}  // namespace gleaner::testing
