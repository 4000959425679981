// The three reports printed from a real search to real PDF files and read
// back: what each prints and in which order, where each field sits in
// millimetres, the print font, the header and headings, and the ways a job
// prints nothing or fails.
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <cmath>
#include <cstdlib>

#include "tests/platform/registry/store_fixture.h"
#include "tests/platform/report/test_report_pdf.h"
#include "ui/print/CurrentPrinter.h"
#include "ui/print/Print.h"
#include "ui/test_search_fixture.h"

namespace gleaner::testing {
namespace {

// Searches a real folder tree, prints through the main window and checks the result from two
// sides: the PDF's text as read back by PdfPages(), and the field positions in LastReport().
// Print() answers the options dialog, which either refuses or lets the main window run the report
// on the printer shared through CurrentPrinter(). The constructor points that printer at a PDF
// file beside the tree, and the destructor undoes it. Tests that need another target change the
// file name or the file name handler before they call Print().
class PrintTest : public SearchWindowTest {
 protected:
  PrintTest() {
    frm->SetCompanions(nullptr, &dialog);
    frm->settings.PrintFontName = "DejaVu Sans";  // Arial is seldom installed here
    // The layout tests read LastReport().placed, so recording is switched on for both reports
    // before anything prints.
    frm->qrFiles->RecordPlacement = frm->qrMatches->RecordPlacement = true;
    CurrentPrinter().setOutputFormat(QPrinter::PdfFormat);
    CurrentPrinter().setOutputFileName(QString::fromStdString(pdf));
  }
  // The printer and the file name handler outlive the test, so both are put back for the next one.
  // The error code keeps remove() from throwing.
  ~PrintTest() override {
    CurrentPrinter().setOutputFileName(QString());
    SetPrintFileNameHandler({});
    std::error_code ignored;
    std::filesystem::remove(pdf, ignored);
  }

  // Presses the main window's Print and answers the dialog: OPTION, then
  // BUTTON ("cmdPrint", "cmdCancel", or "close" for the close box).
  void Print(int option, const std::string& button = "cmdPrint") {
    // Queued before cmdPrintClick(), which comes back only once the dialog is closed: the timer
    // fires inside the dialog's own event loop. The option and button name are captured by value
    // because the lambda runs later.
    QTimer::singleShot(0, [this, option, button] {
      dialog.optPrintItems->button(option)->setChecked(true);
      if (button == "close") {
        dialog.close();
        return;
      }
      dialog.findChild<QPushButton*>(QString::fromStdString(button))->click();
      // A refusal keeps the dialog open: leave it as the user would.
      if (dialog.isVisible()) dialog.cmdCancel->click();
    });
    frm->cmdPrintClick();
  }

  // Tells only that the file is there, so one left by an earlier Print() in the same test counts
  // too.
  bool Printed() const { return QFile::exists(QString::fromStdString(pdf)); }
  std::vector<std::string> Pages() const { return PdfPages(pdf); }
  // Every page's lines after the header lines (HEADERLINES of them).
  std::vector<std::string> Body(std::size_t headerLines) const {
    std::vector<std::string> body;
    for (const std::string& page : Pages()) {
      const std::vector<std::string> lines = PageLines(page);
      // A page with no lines beyond its header adds nothing; the check also keeps begin() +
      // headerLines inside the vector. Page breaks are lost in the joined list.
      if (lines.size() > headerLines) body.insert(body.end(), lines.begin() + headerLines, lines.end());
    }
    return body;
  }
  // The same with runs of blanks as one (the gap pdftotext leaves between
  // the line number and its text depends on the face).
  std::vector<std::string> SqueezedBody(std::size_t headerLines) const;
  // Gives the field's entries in the order they were recorded, for the last report only. A field
  // repeated on several rows, or wrapped over several lines, has several entries. One that did not
  // print gives an empty list, on which at(0) throws and so fails the test.
  std::vector<PlacedField> Placed(const QString& field) const {
    std::vector<PlacedField> found;
    for (const PlacedField& placed : frm->LastReport().placed) {
      if (placed.field == field) found.push_back(placed);
    }
    return found;
  }
  // The paper's width in millimetres: the locale's, as the reports are laid out.
  double PaperWidth() const { return QPageSize(frm->qrFiles->Page.size).size(QPageSize::Millimeter).width(); }
  std::string Header(const std::string& spec = "*.txt") const {
    return "Search for: \"abc\" in " + tree.path() + "/" + spec;
  }

  TfrmPrint dialog;
  std::string pdf = tree.path() + "-report.pdf";  // beside the tree, so no search meets it
};

std::vector<std::string> PrintTest::SqueezedBody(std::size_t headerLines) const {
  std::vector<std::string> body = Body(headerLines);
  for (std::string& line : body) line = Squeezed(line);
  return body;
}

TEST_F(PrintTest, FileListPrintsTheHeaderAndHeadingsOnEveryPageAndOneLinePerRowInListOrder) {
  // Starting at 100 keeps the numbers at three digits, f100 to f169, so sorting by name and by
  // number agree.
  for (int file = 0; file < 70; ++file) Write("f" + std::to_string(100 + file) + ".txt", "abc\n");
  Search("abc", "*.txt");
  ASSERT_EQ(frm->lstFiles1->RowCount(), 70);
  // The list as sorted by the user: last file first.
  std::vector<QStringList> rows;
  for (int row = 69; row >= 0; --row) rows.push_back(frm->lstFiles1->Row(row));
  // The reversed rows go back into the list, so a report that sorted them itself would be caught.
  frm->lstFiles1->SetRows(rows);
  Print(0);
  ASSERT_TRUE(Printed());
  const std::vector<std::string> pages = Pages();
  // At 4.7 mm a row, 70 rows take 329 mm, more than an A4 or Letter page is high but less than two
  // pages hold.
  ASSERT_EQ(pages.size(), 2u);
  for (std::size_t page = 0; page < pages.size(); ++page) {
    SCOPED_TRACE(page);
    const std::vector<std::string> lines = PageLines(pages[page]);
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(Squeezed(lines[0]), Header() + " Page " + std::to_string(page + 1));
    EXPECT_EQ(Squeezed(lines[1]), "File Name Directory Matches Type Size Date/Time");
  }
  const std::vector<std::string> body = Body(2);
  ASSERT_EQ(body.size(), 70u);
  for (int row = 0; row < 70; ++row) {
    const QStringList& texts = rows[row];
    // The name, folder and date are taken from the list row. The fixed middle part follows from
    // the file: one match, text, and the 4 bytes of "abc" with its newline.
    EXPECT_EQ(Squeezed(body[row]), Squeezed((texts[0] + " " + texts[1] + " 1 T 4 " + texts[5]).toStdString()));
  }
  // The snapshot holds the rows as printed; the next report starts again at
  // the first of them.
  EXPECT_EQ(frm->lstFiles2->Row(0), rows[0]);
  Print(0);
  EXPECT_EQ(Body(2).size(), 70u);
}

// Where one field should sit, in millimetres from its band and not from the page, so the numbers
// hold wherever the band falls.
struct FieldCase {
  const char* field;
  const char* band;
  double left;   // from the band's left edge; right edge for right-aligned fits
  double top;    // from the band's top edge
  double width;  // 0: fits its text
  Qt::AlignmentFlag align;
  bool bold;
  double bandHeight;
};

void ExpectPlaced(const PlacedField& placed, const FieldCase& c, double marginLeft) {
  SCOPED_TRACE(c.field);
  // Allows a hundredth of a millimetre for rounding between units.
  const auto near = [](double a, double b) { return std::abs(a - b) < 0.01; };
  EXPECT_EQ(placed.band.toStdString(), c.band);
  EXPECT_TRUE(near(placed.bandRect.left(), marginLeft));
  EXPECT_TRUE(near(placed.bandRect.height(), c.bandHeight)) << placed.bandRect.height();
  const double left = placed.fieldRect.left() - placed.bandRect.left();
  const double right = placed.fieldRect.right() - placed.bandRect.left();
  // A right-aligned field that fits its text has a left edge that moves with the text, so its
  // right edge is compared: 132.5 for QRLabel3. With a fixed width the left edge is used even when
  // right-aligned: lblMatchesF starts at 116.8 and ends at 132.3.
  EXPECT_TRUE(near(c.align == Qt::AlignRight && c.width == 0 ? right : left, c.left)) << left;
  EXPECT_TRUE(near(placed.fieldRect.top() - placed.bandRect.top(), c.top));
  // With no width given, the field must be just as wide as the text measured in it.
  const double width = c.width > 0 ? c.width : placed.textRect.width();  // fits its text
  EXPECT_TRUE(near(placed.fieldRect.width(), width));
  if (c.align == Qt::AlignRight) {
    EXPECT_TRUE(near(placed.textRect.right(), placed.fieldRect.right()));
  }
  EXPECT_EQ(placed.align, c.align);
  EXPECT_EQ(placed.bold, c.bold);
}

TEST_F(PrintTest, FileListFieldsSitAtTheirPlacesInMillimetres) {
  Write("a.txt", "abc\n");
  Search("abc", "*.txt");
  Print(0);
  const FieldCase cases[] = {
      {"lblPageHeaderF", "QRBand2", 1.7, 0, 0, Qt::AlignLeft, true, 18.0},
      {"QRSysData1", "QRBand2", 164.3, 0, 0, Qt::AlignLeft, true, 18.0},
      {"QRLabel1", "QRBand2", 1.7, 10.2, 0, Qt::AlignLeft, true, 18.0},
      {"QRLabel2", "QRBand2", 52.5, 10.2, 0, Qt::AlignLeft, true, 18.0},
      {"QRLabel3", "QRBand2", 132.5, 10.2, 0, Qt::AlignRight, true, 18.0},
      {"QRLabel5", "QRBand2", 134.4, 10.2, 0, Qt::AlignLeft, true, 18.0},
      {"QRLabel6", "QRBand2", 161.3, 10.2, 0, Qt::AlignRight, true, 18.0},
      {"QRLabel7", "QRBand2", 164.3, 10.2, 0, Qt::AlignLeft, true, 18.0},
      {"lblFileNameF", "QRBand1", 1.7, 0, 49.3, Qt::AlignLeft, false, 4.7},
      {"lblDirectoryF", "QRBand1", 52.5, 0, 62.9, Qt::AlignLeft, false, 4.7},
      {"lblMatchesF", "QRBand1", 116.8, 0, 15.5, Qt::AlignRight, false, 4.7},
      {"lblTypeF", "QRBand1", 137.2, 0, 5.3, Qt::AlignLeft, false, 4.7},
      {"lblSizeF", "QRBand1", 143.9, 0, 17.1, Qt::AlignRight, false, 4.7},
      {"lblDateF", "QRBand1", 164.3, 0, 34.1, Qt::AlignLeft, false, 4.7},
  };
  // The first entry of each field is enough, as a single match gives one row. 12.7 is the left
  // margin.
  for (const FieldCase& c : cases) ExpectPlaced(Placed(c.field).at(0), c, 12.7);
  const PlacedField header = Placed("lblPageHeaderF").at(0);
  EXPECT_NEAR(header.bandRect.top(), 7.6, 0.01);
  // The band fills the paper between a left margin of 12.7 and a right one of 7.6, so on A4 it is
  // 210 - 20.3 = 189.7 mm wide.
  EXPECT_NEAR(header.bandRect.width(), PaperWidth() - 12.7 - 7.6, 0.01);
  // The first row starts right under the heading band, at 25.6 mm.
  EXPECT_NEAR(Placed("lblFileNameF").at(0).bandRect.top(), 7.6 + 18.0, 0.01);
}

TEST_F(PrintTest, MatchesFieldsSitAtTheirPlacesInMillimetres) {
  // Two matching lines, so the step from one line to the next can be measured.
  Write("a.txt", "abc\nabc\n");
  Search("abc", "*.txt");
  Print(2);
  const FieldCase cases[] = {
      {"lblPageHeaderM", "qrMatchHeader", 1.7, 0, 0, Qt::AlignLeft, true, 11.2},
      {"lblPageNoM", "qrMatchHeader", 164.3, 0, 0, Qt::AlignLeft, true, 11.2},
      {"lblFileNameM", "qrMatchesFileName", 1.7, 3.4, 0, Qt::AlignLeft, true, 10.2},
      {"lblLineNo", "qrMatchesText", 1.7, 0, 10.6, Qt::AlignLeft, false, 4.7},
      {"lblTextLine", "qrMatchesText", 13.5, 0, 0, Qt::AlignLeft, false, 4.7},
  };
  for (const FieldCase& c : cases) ExpectPlaced(Placed(c.field).at(0), c, 12.7);
  EXPECT_NEAR(Placed("lblPageHeaderM").at(0).bandRect.top(), 12.7, 0.01);
  // The bands stack without gaps: the file name at 23.9 mm, the first line at 34.1 and the second
  // one line height lower, at 38.8.
  EXPECT_NEAR(Placed("lblFileNameM").at(0).bandRect.top(), 12.7 + 11.2, 0.01);
  const std::vector<PlacedField> lines = Placed("lblLineNo");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NEAR(lines[0].bandRect.top(), 12.7 + 11.2 + 10.2, 0.01);
  EXPECT_NEAR(lines[1].bandRect.top(), 12.7 + 11.2 + 10.2 + 4.7, 0.01);
}

TEST_F(PrintTest, ALongHeaderWrapsInsideItsRoomAndWhatIsUnderItMakesWay) {
  Write("a.txt", "abc\n");
  Search("abc", "*.txt");
  std::string masks;
  // Makes "*.suffix-of-some-length-0, *.suffix-of-some-length-1" and so on, about 380 characters,
  // far too long for one line. The search is not run again, because the header takes its masks
  // from the box when printing starts.
  for (int n = 0; n < 14; ++n) masks += (n > 0 ? ", *." : "*.") + std::string("suffix-of-some-length-") + std::to_string(n);
  frm->txtFilespec->setText(QString::fromStdString(masks));
  Print(0);
  const std::vector<PlacedField> lines = Placed("lblPageHeaderF");
  ASSERT_GE(lines.size(), 3u);
  QString whole;
  // Joined without anything between them, so a blank dropped at a break would show as a
  // difference.
  for (const PlacedField& line : lines) whole += line.text;
  EXPECT_EQ(whole, frm->PrintHeaderText());  // nothing cut, nothing doubled
  const PlacedField page = Placed("QRSysData1").at(0);
  for (size_t n = 0; n < lines.size(); ++n) {
    SCOPED_TRACE(n);
    EXPECT_LT(lines[n].textRect.right(), page.textRect.left());  // never over the page number
    if (n > 0) {
      // The tiny allowance is for floating-point rounding where one line starts exactly at the end
      // of the last.
      EXPECT_GE(lines[n].textRect.top(), lines[n - 1].textRect.bottom() - 1e-6);
    }
  }
  // The column headings and the first row come under the last line.
  EXPECT_GE(Placed("QRLabel1").at(0).textRect.top(), lines.back().textRect.bottom() - 1e-6);
  EXPECT_GE(Placed("lblFileNameF").at(0).bandRect.top(), Placed("QRLabel1").at(0).textRect.bottom() - 1e-6);
  // The lines break after a blank or a "/", as far as they can.
  for (size_t n = 0; n + 1 < lines.size(); ++n) {
    // The last line is left out, as it ends where the header ends and not at a break.
    const QChar last = lines[n].text.back();
    EXPECT_TRUE(last == ' ' || last == '/') << lines[n].text.toStdString();
  }
}

TEST_F(PrintTest, ThePaperIsTheLocalesLetterOnlyWhereItIsUsed) {
  // Kept apart from the value, because qgetenv() gives an empty result both for an unset variable
  // and for an empty one.
  const bool wasSet = qEnvironmentVariableIsSet("LC_ALL");
  const QByteArray before = qgetenv("LC_ALL");
  // C.UTF-8 names no country and so gets A4.
  for (const auto& [locale, paper] : {std::pair{"en_US.UTF-8", QPageSize::Letter}, std::pair{"de_DE.UTF-8", QPageSize::A4},
                                      std::pair{"C.UTF-8", QPageSize::A4}}) {
    SCOPED_TRACE(locale);
    qputenv("LC_ALL", locale);
    // The fixture's window was made before the variable changed, so each locale gets a window of
    // its own.
    const auto window = MakeMainWindow();
    EXPECT_EQ(window->qrFiles->Page.size, paper);
    EXPECT_EQ(window->qrMatches->Page.size, paper);
  }
  // Put back exactly as found, even if that means unset, since later tests in this process read it
  // too.
  if (wasSet) {
    qputenv("LC_ALL", before);
  } else {
    qunsetenv("LC_ALL");
  }
}

// The paper the PDF's first page is, as pdfinfo reads it: its width in points.
double PdfPageWidth(const std::string& pdf) {
  const std::string info = RunTool(QStringLiteral("pdfinfo"), {QString::fromStdString(pdf)});
  const size_t at = info.find("Page size:");
  // The 10 skips "Page size:" itself. atof() passes over the blanks and stops at the "x", so "595
  // x 842 pts" gives 595. Without that line the result is 0, which matches no paper.
  return at == std::string::npos ? 0 : std::atof(info.c_str() + at + 10);
}

TEST_F(PrintTest, APrintersOwnPaperIsPrintedOnAndWithoutAPrinterTheLocales) {
  Write("a.txt", "abc\n");
  Search("abc", "*.txt");
  // A machine without a print service knows no printer: the locale decides.
  const QPageSize own = QPrinterInfo::defaultPrinter().defaultPageSize();
  // A custom size has no id to compare with, so it counts as naming no paper.
  const bool printerNamesPaper =
      !QPrinterInfo::defaultPrinter().isNull() && own.isValid() && own.id() != QPageSize::Custom;
  const bool wasSet = qEnvironmentVariableIsSet("LC_ALL");
  const QByteArray before = qgetenv("LC_ALL");
  for (const auto& [locale, paper] :
       {std::pair{"en_US.UTF-8", QPageSize::Letter}, std::pair{"de_DE.UTF-8", QPageSize::A4}}) {
    SCOPED_TRACE(locale);
    qputenv("LC_ALL", locale);
    // Whatever paper the report held, the printing decides it afresh.
    frm->qrFiles->Page.size = paper == QPageSize::A4 ? QPageSize::Letter : QPageSize::A4;
    Print(0);
    // With a printer that names its paper, both rounds expect that one paper whatever the locale;
    // otherwise each expects its own.
    const QPageSize::PageSizeId expected = printerNamesPaper ? own.id() : paper;
    EXPECT_EQ(frm->qrFiles->Page.size, expected);
    // A PDF can hold fractions of a point while sizePoints() is whole numbers. One point of slack
    // still tells A4 (595) from Letter (612).
    EXPECT_NEAR(PdfPageWidth(pdf), QPageSize(expected).sizePoints().width(), 1.0);
  }
  if (wasSet) {
    qputenv("LC_ALL", before);
  } else {
    qunsetenv("LC_ALL");
  }
}

TEST_F(PrintTest, ALongFileNameIsCutBeforeTheDirectoryColumn) {
  const std::string name = std::string(80, 'n') + ".txt";
  Write(name, "abc\n");
  Search("abc", "*.txt");
  Print(0);
  const PlacedField cut = Placed("lblFileNameF").at(0);
  // The full name is 84 characters, 80 letters and ".txt", so anything shorter was cut.
  EXPECT_LT(cut.text.size(), 84);
  // The name column ends at 12.7 + 1.7 + 49.3 = 63.7 mm, short of the directory column at 12.7 +
  // 52.5 = 65.2.
  EXPECT_LE(cut.textRect.right(), 12.7 + 1.7 + 49.3 + 1e-6);
  const std::vector<std::string> body = Body(2);
  ASSERT_EQ(body.size(), 1u);
  // rfind() with position 0 matches only at the start: the line opens with the cut name and a
  // blank, and the directory still follows.
  EXPECT_EQ(body[0].rfind(cut.text.toStdString() + " ", 0), 0u) << body[0];
  EXPECT_NE(body[0].find(" " + tree.path() + "/"), std::string::npos) << body[0];
}

TEST_F(PrintTest, TheHeaderNamesTheFolderAndMasksShownWhenPrintingStarts) {
  Write("a.txt", "abc\n");
  Write("sub/b.txt", "abc\n");
  Search("abc", "*.txt");
  EXPECT_EQ(frm->PrintHeaderText().toStdString(), Header());
  // The search text is the run's, not what the box holds now.
  frm->cboSearch->setEditText("edited after the run");
  EXPECT_EQ(frm->PrintHeaderText().toStdString(), Header());
  // Unlike the search text, the folder and masks follow the window even though no new search has
  // run.
  ASSERT_TRUE(frm->Dir1->SetDirectory(tree.path() + "/sub"));
  frm->txtFilespec->setText("*.log, *.txt");
  EXPECT_EQ(frm->PrintHeaderText().toStdString(), Header("sub/*.log, *.txt"));
  ASSERT_TRUE(frm->Dir1->SetDirectory("/"));
  frm->txtFilespec->setText("*.txt");
  // One separator at the root, not two.
  EXPECT_EQ(frm->PrintHeaderText().toStdString(), "Search for: \"abc\" in /*.txt");
  Print(0);
  // Only the start is compared, because the page number stands on the same line.
  EXPECT_EQ(PageLines(Pages().at(0)).at(0).rfind("Search for: \"abc\" in /*.txt", 0), 0u);
}

TEST_F(PrintTest, EveryFieldTakesThePrintFontAndBoldLabelsStayBold) {
  Write("a.txt", "abc\n");
  Search("abc", "*.txt");
  frm->settings.PrintFontName = "DejaVu Serif";
  frm->settings.PrintFontSize = 12;
  // Options 0 and 2 between them print through both report layouts, the file list and the matches.
  for (int option : {0, 2}) {
    SCOPED_TRACE(option);
    Print(option);
    ASSERT_FALSE(frm->LastReport().placed.empty());
    for (const PlacedField& placed : frm->LastReport().placed) {
      EXPECT_EQ(placed.family, "DejaVu Serif") << placed.field.toStdString();
      EXPECT_EQ(placed.pointSize, 12) << placed.field.toStdString();
    }
    EXPECT_TRUE(Placed(option == 0 ? "QRLabel1" : "lblFileNameM").at(0).bold);
    EXPECT_FALSE(Placed(option == 0 ? "lblFileNameF" : "lblTextLine").at(0).bold);
    const std::string fonts = PdfFonts(pdf);
    // Looked for inside the listing, because embedded fonts often carry a prefix before their
    // name.
    EXPECT_NE(fonts.find("DejaVuSerif-Bold"), std::string::npos) << fonts;
    // "DejaVu Sans" is the font set by the fixture, so finding it would mean some field missed the
    // change.
    EXPECT_EQ(fonts.find("DejaVuSans"), std::string::npos) << fonts;
  }
  // "Arial" where it is not installed still prints, in a fallback face.
  frm->settings.PrintFontName = "Arial";
  Print(0);
  EXPECT_TRUE(frm->LastReport().error.isEmpty());
  EXPECT_EQ(Body(2).size(), 1u);
}

TEST_F(PrintTest, ThePrintFontIsTheOneTheSettingsStoreHolds) {
  ConfigFolder config;
  // The size is hexadecimal: 0000000e is the 14 points expected below.
  config.WriteStore(
      "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software\\Sifter]\n"
      "\"PrintFontName\"=\"DejaVu Serif\"\n\"PrintFontSize\"=dword:0000000e\n");
  // The window was made before this store was written, so it has to load again. That also replaces
  // the font name the fixture set.
  frm->LoadSettings();
  // The text after << is built only when the check fails, so at(0) is not reached with an empty
  // list.
  ASSERT_TRUE(boxes.boxes.empty()) << BoxTexts().at(0);
  Write("a.txt", "abc\n");
  Search("abc", "*.txt");
  Print(2);
  ASSERT_FALSE(frm->LastReport().placed.empty());
  for (const PlacedField& placed : frm->LastReport().placed) {
    EXPECT_EQ(placed.family, "DejaVu Serif") << placed.field.toStdString();
    EXPECT_EQ(placed.pointSize, 14) << placed.field.toStdString();
  }
}

// A binary file's lines have no number; both matches reports print them
// as the match list shows them, from the visible list or the hidden one.
TEST_F(PrintTest, ABinaryFilesLinesPrintWithoutNumbersAsTheMatchListShowsThem) {
  // The length of 8 covers the two control characters and " head ". The second match ends the file
  // without a newline.
  Write("b.data", std::string("\x01\x02 head ", 8) + "abc tail\n" + std::string(40, 'x') + "abc");
  Search("abc", "*.data");
  ASSERT_EQ(frm->lstFiles1->RowCount(), 1);
  ASSERT_EQ(frm->lstFiles1->Text(0, 3), "B");
  frm->lstFiles1->SelectRow(0);
  // Selecting the row is followed by an explicit fill, so lstLines1 holds the lines to compare
  // with.
  frm->FillMatchList(false);
  std::vector<QString> shown;
  for (int line = 0; line < frm->lstLines1->RowCount(); ++line) {
    ASSERT_EQ(frm->lstLines1->Text(line, 0), "");
    shown.push_back(frm->lstLines1->Text(line, 1));
  }
  ASSERT_EQ(shown.size(), 2u);
  for (int option : {1, 2}) {
    SCOPED_TRACE(option);
    Print(option);
    EXPECT_EQ(Placed("lblFileNameM").at(0).text.toStdString(), tree.path() + "/b.data - 2 matches");
    const std::vector<PlacedField> numbers = Placed("lblLineNo");
    const std::vector<PlacedField> texts = Placed("lblTextLine");
    ASSERT_EQ(texts.size(), shown.size());
    for (std::size_t line = 0; line < shown.size(); ++line) {
      EXPECT_EQ(numbers.at(line).text, "");
      // Control characters print as blanks, so compare through the same rule.
      QString expected = shown[line];
      // The same replacement the report makes: 0x01 and 0x02 at the start of the first line become
      // blanks.
      for (QChar& c : expected) c = c.unicode() < 0x20 ? QLatin1Char(' ') : c;
      EXPECT_EQ(texts[line].text, expected);
    }
  }
}

TEST_F(PrintTest, CancelAndTheCloseBoxPrintNothing) {
  Write("a.txt", "abc\n");
  Search("abc", "*.txt");
  for (const std::string button : {"cmdCancel", "close"}) {
    for (int option : {0, 1, 2}) {
      SCOPED_TRACE(button + std::to_string(option));
      Print(option, button);
      // No round here may write the file, so one written by any earlier round would show as well.
      EXPECT_FALSE(Printed());
      EXPECT_EQ(dialog.PrintChoice(), -1);
    }
  }
  EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(PrintTest, AnEmptyFileListIsToldBeforeAnyFileIsAskedFor) {
  Write("a.txt", "abc\n");
  Search("abc", "*.txt");
  // Emptied after a real run, so the search text and folder are still there and only the rows are
  // gone.
  frm->lstFiles1->Clear();
  for (const bool printer : {true, false}) {
    // The second pass has no output file, so this is the one in which Print would have to ask for
    // a name.
    if (!printer) CurrentPrinter().setOutputFileName(QString());
    int asked = 0;
    // The handler gives a usable name, so if it were wrongly asked, a file could appear as well as
    // the count going up.
    SetPrintFileNameHandler([&](QWidget*) {
      ++asked;
      return QString::fromStdString(pdf);
    });
    // Option 1 is left out because the dialog itself refuses it when no file is selected.
    for (int option : {0, 2}) {
      SCOPED_TRACE(std::to_string(option) + (printer ? " to the printer" : " asking for a file"));
      boxes.boxes.clear();
      Print(option);
      EXPECT_FALSE(Printed());
      EXPECT_EQ(asked, 0);
      EXPECT_EQ(frm->LastReport().records, 0);
      ASSERT_EQ(BoxTexts(), std::vector<std::string>{"There is nothing to print: the file list is empty"});
      EXPECT_EQ(boxes.boxes[0].caption, "Message");
      EXPECT_EQ(boxes.boxes[0].owner, frm.get());
    }
  }
}

TEST_F(PrintTest, TheSelectedFilesMatchesNeedASelectedFile) {
  Write("a.txt", "abc\n");
  Search("abc", "*.txt");
  // Row -1 takes the selection away; the run had left the first row selected.
  frm->lstFiles1->SelectRow(-1);
  Print(1);
  ASSERT_EQ(BoxTexts(), std::vector<std::string>{"No file is currently selected"});
  // The box belongs to the dialog, not the main window, as the refusal comes while the dialog is
  // still open. Print() then presses Cancel to leave it.
  EXPECT_EQ(boxes.boxes[0].owner, &dialog);
  EXPECT_EQ(boxes.boxes[0].caption, "Error");
  EXPECT_FALSE(Printed());
}

TEST_F(PrintTest, TheSelectedFilesMatchesPrintItsHeadingAndLinesRightAfterTheRun) {
  Write("a.txt", "abc one\nnothing\nabc: two\nabc three\n");
  Write("b.txt", "abc\n");
  Search("abc", "*.txt");
  // The run selected the first row without listing its matches.
  ASSERT_EQ(frm->lstFiles1->SelectedRow(), 0);
  Print(1);
  const std::vector<std::string> pages = Pages();
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(Squeezed(PageLines(pages[0]).at(0)), Header() + " Page 1");
  EXPECT_EQ(SqueezedBody(1), (std::vector<std::string>{tree.path() + "/a.txt - 3 matches",
                                                        "1 abc one", "3 abc: two", "4 abc three"}));
  // The visible match list now shows what was printed.
  EXPECT_EQ(frm->lstLines1->RowCount(), 3);

  frm->lstFiles1->SelectRow(1);
  frm->FillMatchList(false);
  Print(1);
  // A single match is headed "1 match", without the plural.
  EXPECT_EQ(SqueezedBody(1), (std::vector<std::string>{tree.path() + "/b.txt - 1 match", "1 abc"}));
}

TEST_F(PrintTest, AllFilesPrintEachHeadingWithItsLinesFoundAgainAtPrintTime) {
  Write("a.txt", "abc\n");
  Write("b.txt", "abc\nabc\n");
  Write("c.txt", "abc\n");
  Write("src/d.txt", "abc 1\nabc 2\n");
  // Packs src/d.txt into pack.zip at the top of the tree, so d.txt is found twice, once in its
  // folder and once in the archive. That makes the five rows.
  Zip("src", "../pack.zip d.txt");
  frm->chkSearchZip->setChecked(true);
  frm->chkInclSub->setChecked(true);
  Search("abc", "*.txt,*.zip");
  ASSERT_EQ(frm->lstFiles1->RowCount(), 5);
  Write("b.txt", "abc\nabc changed\nabc new\n");  // after the run
  std::filesystem::remove(tree.path() + "/c.txt");
  const QStringList visibleBefore = {frm->lblMatches->text()};
  Print(2);
  std::vector<std::string> expected;
  // The expected lines are built by walking the list, so the test does not depend on the order in
  // which the search found the files.
  for (int row = 0; row < frm->lstFiles1->RowCount(); ++row) {
    const std::string name = frm->lstFiles1->Text(row, 0).toStdString();
    const std::string directory = frm->lstFiles1->Text(row, 1).toStdString();
    if (name == "a.txt") expected.insert(expected.end(), {tree.path() + "/a.txt - 1 match", "1 abc"});
    if (name == "b.txt") {
      // The heading keeps the count of the run, 2, while the lines come from the file as it is
      // now, 3 of them.
      expected.insert(expected.end(), {tree.path() + "/b.txt - 2 matches", "1 abc",
                                       "2 abc changed", "3 abc new"});
    }
    // The deleted file keeps its heading and has no lines under it.
    if (name == "c.txt") expected.push_back(tree.path() + "/c.txt - 1 match");
    if (name == "d.txt" && directory == QString::fromStdString(tree.path() + "/pack.zip").toStdString()) {
      expected.insert(expected.end(), {"d.txt (in " + tree.path() + "/pack.zip) - 2 matches",
                                       "1 abc 1", "2 abc 2"});
    }
    if (name == "d.txt" && directory != tree.path() + "/pack.zip") {
      expected.insert(expected.end(), {tree.path() + "/src/d.txt - 2 matches", "1 abc 1",
                                       "2 abc 2"});
    }
  }
  EXPECT_EQ(SqueezedBody(1), expected);
  // The visible match list is left as it was.
  EXPECT_EQ(QStringList{frm->lblMatches->text()}, visibleBefore);
}

TEST_F(PrintTest, AllFilesRunOverPagesWithTheHeaderAndNumberOnEach) {
  std::string lines;
  for (int line = 0; line < 30; ++line) lines += "abc " + std::to_string(line) + "\n";
  for (const char* name : {"a.txt", "b.txt", "c.txt"}) Write(name, lines);
  Search("abc", "*.txt");
  Print(2);
  const std::vector<std::string> pages = Pages();
  // Three headings of 10.2 mm and 90 lines of 4.7 mm come to about 454 mm, which needs a second
  // page.
  ASSERT_EQ(pages.size(), 2u);
  for (std::size_t page = 0; page < pages.size(); ++page) {
    EXPECT_EQ(Squeezed(PageLines(pages[page]).at(0)), Header() + " Page " + std::to_string(page + 1));
  }
  // Three headings and three times 30 lines make 93, so nothing is lost or printed twice at the
  // page break.
  EXPECT_EQ(Body(1).size(), 93u);
}

TEST_F(PrintTest, WithoutAPrinterPrintAsksForTheFileAndDecliningPrintsNothing) {
  Write("a.txt", "abc\n");
  Search("abc", "*.txt");
  CurrentPrinter().setOutputFileName(QString());
  ASSERT_TRUE(NeedsOutputFile(CurrentPrinter()));  // this machine has no print service
  int asked = 0;
  // Empty at first, which stands for declining. The handler holds it by reference, so filling it
  // in later changes the next answer.
  std::string answer;
  SetPrintFileNameHandler([&](QWidget* owner) {
    ++asked;
    EXPECT_EQ(owner, frm.get());
    return QString::fromStdString(answer);
  });
  Print(0);
  EXPECT_EQ(asked, 1);
  EXPECT_FALSE(Printed());
  answer = pdf;
  Print(0);
  // Declining is not remembered: the second job asks again.
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(Body(2).size(), 1u);
  EXPECT_TRUE(NeedsOutputFile(CurrentPrinter()));  // asked again for the next job
  EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(PrintTest, AFileThatCannotBeWrittenIsToldInAnErrorBox) {
  Write("a.txt", "abc\n");
  Search("abc", "*.txt");
  // The folders on the way do not exist, and printing must report that instead of making them.
  CurrentPrinter().setOutputFileName(QString::fromStdString(tree.path() + "/no/such/out.pdf"));
  Print(0);
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].caption, "Error");
  EXPECT_EQ(boxes.boxes[0].icon, BoxIcon::Exclamation);
  // The dialog has closed by the time the job fails, so the box belongs to the main window.
  EXPECT_EQ(boxes.boxes[0].owner, frm.get());
  EXPECT_EQ(boxes.boxes[0].text.toStdString(),
            "The file \"" + tree.path() + "/no/such/out.pdf\" cannot be written: No such file or directory.");
}

TEST_F(PrintTest, PrinterSetupOffersAPdfFileThatPrintThenWrites) {
  Write("a.txt", "abc\n");
  Search("abc", "*.txt");
  CurrentPrinter().setOutputFileName(QString());
  const std::string chosen = tree.path() + "-chosen.pdf";
  QStringList printers;
  // Fires inside the setup dialog's event loop, once cmdPrintSetupClick() has opened it.
  // "printers" and "filename" are the object names of widgets in Qt's own print dialog.
  QTimer::singleShot(0, [&] {
    auto* setup = dialog.findChild<QPrintDialog*>("dlgSetup");
    ASSERT_NE(setup, nullptr);
    auto* list = setup->findChild<QComboBox*>("printers");
    ASSERT_NE(list, nullptr);
    for (int index = 0; index < list->count(); ++index) printers << list->itemText(index);
    setup->findChild<QLineEdit*>("filename")->setText(QString::fromStdString(chosen));
    setup->accept();
  });
  dialog.cmdPrintSetupClick();
  EXPECT_TRUE(printers.contains("Print to File (PDF)")) << printers.join(", ").toStdString();
  // Setup writes to the same shared printer that Print uses, so the next job goes to this file
  // without asking.
  EXPECT_EQ(CurrentPrinter().outputFileName().toStdString(), chosen);
  Print(0);
  EXPECT_EQ(PdfPages(chosen).size(), 1u);
  // This is not the fixture's own file, so the destructor would leave it behind.
  std::filesystem::remove(chosen);

  // The home folder the dialog offers is no file: Print asks instead.
  CurrentPrinter().setOutputFileName(QString());
  // Accepted with nothing changed, as by a user who only looks at the setup.
  QTimer::singleShot(0, [&] { dialog.findChild<QPrintDialog*>("dlgSetup")->accept(); });
  dialog.cmdPrintSetupClick();
  EXPECT_TRUE(NeedsOutputFile(CurrentPrinter()));
}

}  // namespace
}  // namespace gleaner::testing
