// The band report printed to real PDF files and read back: pages and their
// headers, records through the need-data callbacks, field places in
// millimetres, cut texts, fonts, the empty report, Cancel and the errors.
#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <algorithm>

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <fstream>
#include <iterator>

#include "common/deadline.h"
#include "platform/report/BandReport.h"
#include "tests/platform/report/test_report_pdf.h"
#include "tests/ui/fixtures.h"
#include "tests/ui/qt_main.h"

namespace gleaner::testing {
namespace {

// Reads the file byte for byte; a file that cannot be opened gives an empty string.
std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The heading fills the detail band, and each pair is the number and the text of one row of the
// sub-detail band.
struct Record {
  QString heading;
  std::vector<std::pair<QString, QString>> lines;
};

// A report of headed records with their lines under them, fed from RECORDS.
class ReportTest : public ::testing::Test {
 protected:
  // Builds the layout and the two callbacks that feed it. The numbers of a field are left, top and
  // width in millimetres within its band, a width of 0 meaning as wide as its text; the flag after
  // them is bold.
  ReportTest() : report("qrTest") {
    report.Page.margins = QMarginsF(12.7, 12.7, 12.7, 12.7);
    report.RecordPlacement = true;
    TReportBand* header = report.SetPageHeader("Header", 11.2);
    header->AddLabel("lblHeader", {1.7, 0, 0, Qt::AlignLeft}, true, "The header text");
    header->AddPageNumber("lblPage", {164.3, 0, 0, Qt::AlignLeft}, true);
    TReportBand* detail = report.SetDetail("Detail", 10.2);
    detail->AddLabel("lblHeading", {1.7, 3.4, 0, Qt::AlignLeft}, true);
    TReportBand* lines = report.SetSubDetail("Lines", 4.7);
    lines->AddLabel("lblNo", {1.7, 0, 10.6, Qt::AlignLeft}, false);
    lines->AddLabel("lblText", {13.5, 0, 0, Qt::AlignLeft}, false);
    // Moves to the next record, from the -1 that PrintTo sets, and answers through the flag
    // whether there is one. The flag's preset is noted before it is overwritten.
    report.SetNeedData([this](bool& more) {
      presets.push_back(more);
      ++recordRow;
      more = recordRow < static_cast<int>(records.size());
      if (!more) return;
      report.Field("lblHeading")->SetText(records[recordRow].heading);
      // Each record starts its lines anew; without this the second record would go on counting
      // where the first one stopped.
      lineRow = -1;
    });
    report.SetSubDetailNeedData([this](bool& more) {
      subPresets.push_back(more);
      // recordRow is a valid index here because lines are asked for only after the other callback
      // has announced a record.
      const auto& lines = records[recordRow].lines;
      ++lineRow;
      more = lineRow < static_cast<int>(lines.size());
      if (!more) return;
      report.Field("lblNo")->SetText(lines[lineRow].first);
      report.Field("lblText")->SetText(lines[lineRow].second);
    });
  }

  // Rewinds the records and forgets the noted presets, so one test can print several times.
  // lineRow needs no reset, as the need-data callback does that for each record.
  ReportOutcome PrintTo(const std::string& pdf) {
    recordRow = -1;
    presets.clear();
    subPresets.clear();
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(pdf));
    // The progress window becomes a child of owner, which is where the cancel tests look for it.
    return report.Print(printer, &owner);
  }

  std::string Pdf(const std::string& name) const { return folder.path() + "/" + name; }

  // Keeps the order of the outcome's list, so index 0 is the first place the field was printed and
  // index 1 the next.
  std::vector<PlacedField> PlacedOf(const ReportOutcome& outcome, const QString& field) const {
    std::vector<PlacedField> found;
    for (const PlacedField& placed : outcome.placed) {
      if (placed.field == field) found.push_back(placed);
    }
    return found;
  }

  // Members are built in the order they are declared, so this one must stay above owner: Qt aborts
  // when a widget is made without an application.
  QApplication& application = TestApplication();  // before any widget
  TempDir folder;
  QWidget owner;
  TBandReport report;
  std::vector<Record> records;
  int recordRow = -1;
  int lineRow = -1;
  std::vector<bool> presets;
  std::vector<bool> subPresets;
};

// Counts from 1 and puts the number in place of %1, so every row can be recognised in the printed
// text.
std::vector<std::pair<QString, QString>> NumberedLines(int count, const QString& text) {
  std::vector<std::pair<QString, QString>> lines;
  for (int line = 1; line <= count; ++line) lines.emplace_back(QString::number(line), text.arg(line));
  return lines;
}

TEST_F(ReportTest, EveryPageHasItsHeaderAndNumberAndRecordsFollowInOrder) {
  records = {{"first.txt - 1 match", {{"7", "a single line"}}},
             {"second.txt - 80 matches", NumberedLines(80, "line %1 of the second")},
             {"third.txt - 2 matches", {{"1", "one"}, {"2", "two"}}}};
  const ReportOutcome outcome = PrintTo(Pdf("records.pdf"));
  ASSERT_TRUE(outcome.error.isEmpty()) << outcome.error.toStdString();
  EXPECT_FALSE(outcome.cancelled);
  EXPECT_EQ(outcome.records, 3);
  const std::vector<std::string> pages = PdfPages(Pdf("records.pdf"));
  ASSERT_EQ(static_cast<int>(pages.size()), outcome.pages);
  // A Letter page of 279.4 mm less two margins and the header leaves 242.8 mm, room for about 51
  // such lines.
  ASSERT_GE(pages.size(), 2u);  // 83 lines of 4.7 mm do not fit on one page

  std::vector<std::string> body;
  for (std::size_t page = 0; page < pages.size(); ++page) {
    SCOPED_TRACE(page);
    const std::vector<std::string> lines = PageLines(pages[page]);
    ASSERT_FALSE(lines.empty());
    // The header text and the page number share the first line of every page; what follows is the
    // body.
    EXPECT_EQ(lines[0].rfind("The header text", 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find("Page " + std::to_string(page + 1)), std::string::npos) << lines[0];
    // With the headers taken off, the pages are joined into one list, so a record broken across
    // pages must continue without a lost or repeated line.
    body.insert(body.end(), lines.begin() + 1, lines.end());
  }
  std::vector<std::string> expected{"first.txt - 1 match", "7     a single line",
                                    "second.txt - 80 matches"};
  for (int line = 1; line <= 80; ++line) {
    const std::string number = std::to_string(line);
    // In the text read back, the number column is six characters wide: "7" is followed by five
    // blanks and "10" by four.
    expected.push_back(number + std::string(6 - number.size(), ' ') + "line " + number +
                       " of the second");
  }
  expected.insert(expected.end(), {"third.txt - 2 matches", "1     one", "2     two"});
  EXPECT_EQ(body, expected);
}

TEST_F(ReportTest, TheFlagIsPresetTrueForEachFirstRequestAndFalseAfter) {
  records = {{"a", {{"1", "x"}, {"2", "y"}}}, {"b", {}}, {"c", {{"1", "z"}}}};
  PrintTo(Pdf("flags.pdf"));
  // Three records take four requests, the last one being answered with no.
  EXPECT_EQ(presets, (std::vector<bool>{true, false, false, false}));
  // Record a asks three times (true, false, false), b has no lines and asks once (true), and c
  // asks twice (true, false). The preset starts at true again for each record.
  EXPECT_EQ(subPresets, (std::vector<bool>{true, false, false, true, true, false}));

  // A callback that leaves the flag alone yields exactly one record.
  int asked = 0;
  // The first request arrives as true and gives a record, the second as false and ends the report,
  // hence two calls for one record.
  report.SetNeedData([&](bool&) { ++asked; });
  // This one has to clear the flag itself, since its preset of true would otherwise count as a
  // line.
  report.SetSubDetailNeedData([](bool& more) { more = false; });
  const ReportOutcome outcome = PrintTo(Pdf("one.pdf"));
  EXPECT_EQ(outcome.records, 1);
  EXPECT_EQ(asked, 2);
}

TEST_F(ReportTest, FieldsSitWhereTheyWereLaidOutInMillimetres) {
  TReportBand* header = report.PageHeader();
  // Fields may be added to a band that is already set up; the fixture's own fields stay beside
  // them.
  header->AddLabel("lblRight", {132.5, 6.0, 0, Qt::AlignRight}, true, "Matches");
  report.SubDetail()->AddLabel("lblFixedRight", {116.8, 0, 15.5, Qt::AlignRight}, false, "42");
  records = {{"heading", {{"12", "text"}}}};
  const ReportOutcome outcome = PrintTo(Pdf("places.pdf"));
  ASSERT_TRUE(outcome.error.isEmpty());
  // Computed places are compared within a hundredth of a millimetre instead of exactly.
  const auto near = [](double a, double b) { return std::abs(a - b) < 0.01; };

  // at() throws when the field was not printed at all, where an index would read past the end.
  const PlacedField page = PlacedOf(outcome, "lblPage").at(0);
  EXPECT_TRUE(near(page.bandRect.left(), 12.7));
  EXPECT_TRUE(near(page.bandRect.top(), 12.7));
  // The band spans the page between the margins: 215.9 less 25.4 is 190.5 mm.
  EXPECT_TRUE(near(page.bandRect.width(), 215.9 - 2 * 12.7));  // Letter
  EXPECT_TRUE(near(page.bandRect.height(), 11.2));
  EXPECT_TRUE(near(page.fieldRect.left() - page.bandRect.left(), 164.3));
  EXPECT_EQ(page.text, "Page 1");
  EXPECT_TRUE(page.bold);

  const PlacedField heading = PlacedOf(outcome, "lblHeading").at(0);
  EXPECT_TRUE(near(heading.bandRect.top(), 12.7 + 11.2));  // right under the header
  EXPECT_TRUE(near(heading.fieldRect.top() - heading.bandRect.top(), 3.4));
  EXPECT_TRUE(near(heading.fieldRect.left() - heading.bandRect.left(), 1.7));

  const PlacedField right = PlacedOf(outcome, "lblRight").at(0);  // fits its text, right edge kept
  EXPECT_TRUE(near(right.fieldRect.right() - right.bandRect.left(), 132.5));
  // The field was given no width, so a width above 5 mm must come from its text. With right
  // alignment 132.5 is the edge it ends at, not the one it starts from.
  EXPECT_GT(right.fieldRect.width(), 5.0);

  const PlacedField fixedRight = PlacedOf(outcome, "lblFixedRight").at(0);
  // With a width given, the first number is the left edge even for right-aligned text: the field
  // runs from 116.8 to 132.3 and the text ends at its right side.
  EXPECT_TRUE(near(fixedRight.fieldRect.left() - fixedRight.bandRect.left(), 116.8));
  EXPECT_TRUE(near(fixedRight.fieldRect.width(), 15.5));
  EXPECT_TRUE(near(fixedRight.textRect.right(), fixedRight.fieldRect.right()));

  const PlacedField number = PlacedOf(outcome, "lblNo").at(0);
  // Margin, header and heading band lie above the first line: 12.7 + 11.2 + 10.2 = 34.1 mm from
  // the top of the page.
  EXPECT_TRUE(near(number.bandRect.top(), 12.7 + 11.2 + 10.2));
  EXPECT_TRUE(near(number.fieldRect.width(), 10.6));
  EXPECT_TRUE(near(number.textRect.left(), number.fieldRect.left()));
}

TEST_F(ReportTest, TextIsCutAtAFixedWidthBeforeTheNextFieldAndAtTheBandsEdge) {
  // Far wider than a page, so this text can end only at the band's edge.
  const QString wide(400, QLatin1Char('W'));
  report.Field("lblHeader")->SetText("Search for: \"x\" in /" + QString(60, 'd') + "/*.txt");
  records = {{"heading", {{"123456789012345", "short"}, {"1", wide}}}};
  const ReportOutcome outcome = PrintTo(Pdf("cut.pdf"));
  // A text that fits itself stops short of the next field on its line.
  const PlacedField header = PlacedOf(outcome, "lblHeader").at(0);
  const PlacedField page = PlacedOf(outcome, "lblPage").at(0);
  EXPECT_TRUE(header.text.startsWith("Search for: \"x\" in /ddd")) << header.text.toStdString();
  EXPECT_FALSE(header.text.endsWith("*.txt"));
  // The header text must end at least 1 mm before the page number begins. The tiny addend allows
  // for rounding in the sums.
  EXPECT_LE(header.textRect.right(), page.textRect.left() - 1.0 + 1e-9);
  EXPECT_GT(header.textRect.right(), page.textRect.left() - 4.0);  // cut, not dropped
  EXPECT_EQ(page.text, "Page 1");
  const std::string top = PageLines(PdfPages(Pdf("cut.pdf")).at(0)).at(0);
  // The extracted line must end in a blank and the whole page number, so the long text neither
  // covers it nor runs into it.
  EXPECT_EQ(top.substr(top.size() - 7), " Page 1") << top;
  const std::vector<PlacedField> numbers = PlacedOf(outcome, "lblNo");
  ASSERT_EQ(numbers.size(), 2u);
  // Fifteen digits do not fit the 10.6 mm column. What remains must be a plain beginning of the
  // number, with no mark added for the cut.
  EXPECT_LT(numbers[0].text.size(), 15);
  EXPECT_TRUE(QString("123456789012345").startsWith(numbers[0].text));
  EXPECT_LE(numbers[0].textRect.right(), numbers[0].fieldRect.right() + 1e-9);
  // Index 1 is the second line, whose text has no field to its right, so the band's right edge is
  // the limit.
  const PlacedField text = PlacedOf(outcome, "lblText").at(1);
  EXPECT_LT(text.text.size(), wide.size());
  EXPECT_LE(text.textRect.right(), text.bandRect.right() + 1e-9);

  // On paper the number stops short of the text column: the text follows
  // the number's cut part with blanks between them.
  const std::vector<std::string> lines = PageLines(PdfPages(Pdf("cut.pdf")).at(0));
  const std::string cut = numbers[0].text.toStdString();
  const auto row = std::find_if(lines.begin(), lines.end(),
                                [&](const std::string& line) { return line.rfind(cut, 0) == 0; });
  ASSERT_NE(row, lines.end());
  // The 5 is the length of "short": whatever lies between the cut number and that word must be
  // blanks.
  EXPECT_EQ(*row, cut + std::string(row->size() - cut.size() - 5, ' ') + "short");
}

TEST_F(ReportTest, ControlCharactersPrintAsBlanksOnOneLine) {
  records = {{"heading", {{"1", "a\tb\nc\rd"}}}};
  const ReportOutcome outcome = PrintTo(Pdf("tabs.pdf"));
  // The tab fills up to the next multiple of eight, so after "a" it becomes seven blanks. The line
  // feed and the carriage return become one blank each.
  EXPECT_EQ(PlacedOf(outcome, "lblText").at(0).text, "a       b c d");
}

TEST_F(ReportTest, TheFontsOfTheFieldsArePrintedAndBoldStaysBold) {
  // Fields covers all the bands, so the header, the heading and the lines change together. Family
  // and size are replaced while the bold flag must stay.
  for (TReportField* field : report.Fields()) field->SetFont("DejaVu Serif", 14);
  records = {{"heading", {{"1", "text"}}}};
  const ReportOutcome outcome = PrintTo(Pdf("fonts.pdf"));
  for (const PlacedField& placed : outcome.placed) {
    SCOPED_TRACE(placed.field.toStdString());
    EXPECT_EQ(placed.family, "DejaVu Serif");
    EXPECT_EQ(placed.pointSize, 14);
    // The two fields of the sub-detail band were added without bold; the other three were added
    // with it.
    EXPECT_EQ(placed.bold, placed.field != "lblNo" && placed.field != "lblText");
  }
  const std::string fonts = PdfFonts(Pdf("fonts.pdf"));
  EXPECT_NE(fonts.find("DejaVuSerif-Bold"), std::string::npos) << fonts;
  // The blank after the name matters: without it the search would also be satisfied by
  // "DejaVuSerif-Bold", and a missing regular face would go unnoticed.
  EXPECT_NE(fonts.find("DejaVuSerif "), std::string::npos) << fonts;

  // Rows in a font too big for the laid-out height grow instead of
  // printing over each other; the header band grows with its fields too.
  for (TReportField* field : report.Fields()) field->SetFont("DejaVu Sans", 30);
  records = {{"heading", NumberedLines(3, "row %1 of three")}};
  const ReportOutcome big = PrintTo(Pdf("big.pdf"));
  const std::vector<PlacedField> rows = PlacedOf(big, "lblText");
  ASSERT_EQ(rows.size(), 3u);
  const PlacedField header = PlacedOf(big, "lblHeader").at(0);
  // The heading's band must start below the grown header text, not at the laid-out 11.2 mm.
  EXPECT_GE(PlacedOf(big, "lblHeading").at(0).bandRect.top() + 1e-9, header.textRect.bottom());
  for (std::size_t row = 0; row < rows.size(); ++row) {
    SCOPED_TRACE(row);
    // A 30 point font is about 10.6 mm high, more than twice the 4.7 mm laid out for a row, so the
    // band has to grow.
    EXPECT_GT(rows[row].bandRect.height(), 4.7);
    EXPECT_LE(rows[row].textRect.bottom(), rows[row].bandRect.bottom() + 1e-9);
    if (row > 0) {
      // Each row's text starts at or below the end of the one above it, which is what keeps rows
      // from printing over each other.
      EXPECT_GE(rows[row].textRect.top() + 1e-9, rows[row - 1].textRect.bottom());
    }
  }
  EXPECT_EQ(Squeezed(PageLines(PdfPages(Pdf("big.pdf")).at(0)).back()), "3 row 3 of three");

  // A face that is not installed still prints, in a fallback face.
  for (TReportField* field : report.Fields()) field->SetFont("No Such Face", 10);
  // A missing face is not an error of the job; the page must come out all the same.
  EXPECT_TRUE(PrintTo(Pdf("fallback.pdf")).error.isEmpty());
  EXPECT_EQ(PdfPages(Pdf("fallback.pdf")).size(), 1u);
}

TEST_F(ReportTest, AReportWithoutRecordsPrintsNothingUnlessAskedTo) {
  const ReportOutcome outcome = PrintTo(Pdf("empty.pdf"));
  EXPECT_EQ(outcome.pages, 0);
  EXPECT_TRUE(outcome.error.isEmpty());
  // The job ends before anything is put under the name, so no empty document is left behind.
  EXPECT_FALSE(QFile::exists(QString::fromStdString(Pdf("empty.pdf"))));
  // The report asks once for a record, is told there is none, and stops.
  EXPECT_EQ(presets, std::vector<bool>{true});

  report.PrintIfEmpty = true;
  EXPECT_EQ(PrintTo(Pdf("header-only.pdf")).pages, 1);
  const std::vector<std::string> pages = PdfPages(Pdf("header-only.pdf"));
  ASSERT_EQ(pages.size(), 1u);
  // The page holds the header alone, whose text and page number make up a single line.
  EXPECT_EQ(PageLines(pages[0]).size(), 1u);
}

TEST_F(ReportTest, CancelInTheProgressWindowEndsTheJobAndLeavesNoFile) {
  // 30 records of 100 lines make 3000 rows, meant to keep the job running well past the timer's 50
  // ms.
  for (int file = 0; file < 30; ++file) records.push_back({"file", NumberedLines(100, "line %1")});
  report.ExpectedRecords = 30;
  bool sawProgress = false;
  // Print does not return until the job is over, so this can fire only if the job handles events
  // while it prints. The variables it refers to outlive the call.
  QTimer::singleShot(50, [&] {
    auto* progress = owner.findChild<QProgressDialog*>("ReportProgress");
    // The finding is stored and checked after the job, because the window is gone by then.
    sawProgress = progress != nullptr && progress->isVisible();
    if (progress != nullptr) progress->findChild<QPushButton*>("cmdCancel")->click();
  });
  const ReportOutcome outcome = PrintTo(Pdf("cancelled.pdf"));
  EXPECT_TRUE(sawProgress);
  EXPECT_TRUE(outcome.cancelled);
  // Fewer records than were offered shows that the job stopped midway and was not merely marked as
  // cancelled at its end.
  EXPECT_LT(outcome.records, 30);
  // A cancelled job is told by its own flag; the error text stays empty.
  EXPECT_TRUE(outcome.error.isEmpty());
  EXPECT_FALSE(QFile::exists(QString::fromStdString(Pdf("cancelled.pdf"))));
  EXPECT_EQ(owner.findChild<QProgressDialog*>("ReportProgress"), nullptr);  // gone with the job
}

TEST_F(ReportTest, AFileThatCannotBeWrittenIsAnErrorWithItsReason) {
  records = {{"heading", {}}};
  // The folders on the way do not exist and are not made. The error must give both the file and
  // the system's reason, and no page may be counted.
  const ReportOutcome missing = PrintTo(Pdf("no/such/folder/out.pdf"));
  EXPECT_TRUE(missing.error.contains("out.pdf")) << missing.error.toStdString();
  EXPECT_TRUE(missing.error.contains("No such file or directory")) << missing.error.toStdString();
  EXPECT_EQ(missing.pages, 0);

  QPrinter unnamed(QPrinter::HighResolution);
  unnamed.setOutputFormat(QPrinter::PdfFormat);
  // PrintTo is bypassed here, so the rewind it does has to be done by hand.
  recordRow = -1;
  const ReportOutcome outcome = report.Print(unnamed, &owner);
  EXPECT_EQ(outcome.error, "No printer is installed and no file was named to print to.");
}

// Whatever a cancelled or refused job was pointed at stays as it was, and
// a job that finishes replaces the named file whole.
TEST_F(ReportTest, ACancelledOrRefusedJobLeavesWhatTheNameHeldAndOnlyTheJobsOwnFileGoes) {
  const fixture::Deadline bound;  // writing to a FIFO would block for good
  const std::string kept = Pdf("kept.pdf");
  const std::string fifo = Pdf("fifo.pdf");
  const std::string device = Pdf("null.pdf");
  // The unnamed stream is closed at the end of the statement, so the text is on disk before the
  // job starts.
  std::ofstream(kept) << "an earlier document";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // The null device's own numbers; a link to it where the system refuses.
  if (::mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) {
    // Making a device node takes privileges that an ordinary user lacks; the link leads to the
    // same device.
    ASSERT_TRUE(QFile::link("/dev/null", QString::fromStdString(device)));
  }
  const auto folderNames = [this] {
    // Hidden and System are needed to list dot files, the FIFO and the device. A file the job left
    // behind would then show up as an extra name.
    QStringList names = QDir(QString::fromStdString(folder.path())).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    names.sort();
    return names.join(' ').toStdString();
  };
  // Taken once the document, the FIFO and the device are in place, so later comparisons show only
  // what the jobs did.
  const std::string before = folderNames();

  for (int file = 0; file < 30; ++file) records.push_back({"file", NumberedLines(100, "line %1")});
  // This timer repeats, so a tick that comes before the progress window exists does no harm: the
  // next one tries again 20 ms later.
  QTimer cancel;
  QObject::connect(&cancel, &QTimer::timeout, [&] {
    if (auto* progress = owner.findChild<QProgressDialog*>("ReportProgress")) {
      progress->findChild<QPushButton*>("cmdCancel")->click();
    }
  });
  cancel.start(20);
  EXPECT_TRUE(PrintTo(kept).cancelled);
  // Stopped before the later prints, or it could cancel the one that has to finish.
  cancel.stop();
  // The old document must be intact after the cancel, so the job cannot have written straight into
  // the named file.
  EXPECT_EQ(ReadText(kept), "an earlier document");
  for (const std::string& path : {fifo, device}) {
    const ReportOutcome refused = PrintTo(path);
    // The message is compared up to "it is a", since the words for a FIFO and for a device differ
    // after that.
    EXPECT_TRUE(refused.error.startsWith(QString::fromStdString("The file \"" + path + "\" cannot be written: it is a")))
        << refused.error.toStdString();
    EXPECT_EQ(refused.pages, 0);
  }
  EXPECT_EQ(folderNames(), before);  // the FIFO, the device, no file of a job

  // A single record without lines gives a short job that runs to its end under the name that still
  // holds the earlier document.
  records = {{"heading", {}}};
  const ReportOutcome printed = PrintTo(kept);
  EXPECT_TRUE(printed.error.isEmpty()) << printed.error.toStdString();
  // Being readable as a one-page PDF shows that nothing of the earlier plain text is left in the
  // file.
  EXPECT_EQ(PdfPages(kept).size(), 1u);
  // The finished document took over the existing name, and no working file of the job stayed
  // beside it.
  EXPECT_EQ(folderNames(), before);
}

}  // namespace
}  // namespace gleaner::testing
