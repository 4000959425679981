// The text found in documents: every format as the lines a reader sees, PDF
// pages in order, and the caps that keep a hostile document from hanging a
// run or filling memory.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/documents/document_text.h"
#include "tests/platform/documents/document_fixture.h"
#include "tests/platform/extract/zip_fixture.h"

namespace gleaner {
namespace {

using ziptest::LibzipMember;
using ziptest::ZipTree;

// A line break ends a line and does not start another, so "a\n\n" gives "a" and an empty line.
// Text behind the last break is kept as a line too.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

// The outcome and the text are kept apart because text may have been passed on before a document
// is refused.
struct Extracted {
  DocumentText result;
  std::string text;
};

// The format is taken from the path's suffix, so a test file's name decides how it is read. The
// text is handed over through a callback, possibly in several pieces, and is joined here.
Extracted Extract(const std::string& path, const DocumentLimits& limits = {}) {
  Extracted got;
  got.result = ExtractDocumentText(path, DocumentFormatOf(path), limits,
                                   [&](std::string_view text) { got.text.append(text); });
  return got;
}

const char kWordNs[] = "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"";

// Wraps paragraphs in the least markup that makes a Word main part. The body goes in unescaped, so
// it has to be well-formed XML itself.
std::string WordBody(const std::string& body) {
  return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?><w:document ") + kWordNs + "><w:body>" + body +
         "</w:body></w:document>";
}

// The three prefixes are declared here, so the body may use office, text and table elements
// without declaring them.
std::string OpenDocumentContent(const std::string& body) {
  return "<?xml version=\"1.0\"?><office:document-content "
         "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
         "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
         "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\"><office:body>" +
         body + "</office:body></office:document-content>";
}

// The text goes in as markup, which lets a case pass "&amp;" and expect "&".
std::string Slide(const std::string& text) {
  return "<p:sld xmlns:p=\"http://schemas.openxmlformats.org/presentationml/2006/main\" "
         "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\"><p:cSld><p:spTree><p:sp>"
         "<p:txBody><a:p><a:r><a:t>" +
         text + "</a:t></a:r></a:p></p:txBody></p:sp></p:spTree></p:cSld></p:sld>";
}

// The name is used both as the file name, which selects the format, and as the label of a failure.
struct PackageCase {
  const char* name;
  std::vector<LibzipMember> members;
  std::vector<std::string> lines;
};

// Each case is written as a real ZIP package, extracted by its suffix and compared line by line,
// so a wrong order, a missing line and an extra line each fail.
TEST(DocumentText, PackagesGiveTheirParagraphsAndCellsAsLines) {
  ZipTree tree;
  // Text the reader does not see stays out: the field code PAGE, the number of a note, ruby text,
  // and an EPUB's title, style and script. An empty paragraph or cell gives no line. In the
  // workbook a cell of type "s" holds an index into the shared strings: 1 gives "rich ñ", 0 "first
  // string", and 99, past the end, nothing. Slides follow their number, so 2 comes before 10,
  // although they are stored the other way round. The book follows its spine, where the entry that
  // points outside the package is passed over and "%20" in a name becomes a blank.
  const std::vector<PackageCase> cases = {
      {"letter.docx",
       {{"[Content_Types].xml", "<Types/>"},
        {"word/document.xml",
         WordBody("<w:p><w:r><w:t>Dear </w:t></w:r><w:r><w:t>Grüße, Ωμέγα</w:t></w:r></w:p>"
                  "<w:p><w:r><w:instrText>PAGE</w:instrText><w:t>one</w:t><w:tab/><w:t>two</w:t>"
                  "<w:br/><w:t>three</w:t></w:r></w:p>"
                  "<w:p/>"
                  "<w:tbl><w:tr><w:tc><w:p><w:r><w:t>cell A1</w:t></w:r></w:p></w:tc>"
                  "<w:tc><w:p><w:r><w:t>cell B1</w:t></w:r></w:p></w:tc></w:tr></w:tbl>")},
        {"word/footnotes.xml", std::string("<w:footnotes ") + kWordNs +
                                   "><w:footnote><w:p><w:r><w:t>a footnote</w:t></w:r></w:p></w:footnote>"
                                   "</w:footnotes>"}},
       {"Dear Grüße, Ωμέγα", "one\ttwo", "three", "cell A1", "cell B1", "a footnote"}},
      {"notes.odt",
       {{"mimetype", "application/vnd.oasis.opendocument.text"},
        {"content.xml",
         OpenDocumentContent("<office:text><text:h>Heading</text:h>"
                             "<text:p>first<text:line-break/>second<text:tab/>tab"
                             "<text:note><text:note-citation>1</text:note-citation>"
                             "<text:note-body><text:p>the note</text:p></text:note-body></text:note></text:p>"
                             "<table:table><table:table-row><table:table-cell><text:p>Zelle äöü</text:p>"
                             "</table:table-cell><table:table-cell><text:p>42</text:p></table:table-cell>"
                             "</table:table-row></table:table></office:text>")}},
       {"Heading", "first", "second\ttab", "the note", "Zelle äöü", "42"}},
      {"sums.ods",
       {{"content.xml",
         OpenDocumentContent("<office:spreadsheet><table:table><table:table-row>"
                             "<table:table-cell><text:p>price</text:p></table:table-cell>"
                             "<table:table-cell/><table:table-cell><text:p>9.5</text:p></table:table-cell>"
                             "</table:table-row></table:table></office:spreadsheet>")}},
       {"price", "9.5"}},
      {"book.xlsx",
       {{"xl/sharedStrings.xml",
         "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
         "<si><t>first string</t></si><si><r><t>rich </t></r><r><t>ñ</t></r><rPh><t>ruby</t></rPh></si></sst>"},
        {"xl/worksheets/sheet1.xml",
         "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>"
         "<row><c r=\"A1\" t=\"s\"><v>1</v></c><c r=\"B1\"><v>3.25</v></c>"
         "<c r=\"C1\" t=\"inlineStr\"><is><t>inline</t></is></c><c r=\"D1\" t=\"s\"><v>0</v></c>"
         "<c r=\"E1\" t=\"s\"><v>99</v></c></row></sheetData></worksheet>"}},
       {"rich ñ", "3.25", "inline", "first string"}},
      {"talk.pptx",
       {{"ppt/slides/slide10.xml", Slide("tenth")},
        {"ppt/slides/slide2.xml", Slide("second")},
        {"ppt/slides/_rels/slide2.xml.rels", "<Relationships/>"},
        {"ppt/slides/slide1.xml", Slide("first &amp; foremost")}},
       {"first & foremost", "second", "tenth"}},
      {"novel.epub",
       {{"mimetype", "application/epub+zip"},
        {"META-INF/container.xml",
         "<container xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\"><rootfiles>"
         "<rootfile full-path=\"OEBPS/content.opf\"/></rootfiles></container>"},
        {"OEBPS/content.opf",
         "<package xmlns=\"http://www.idpf.org/2007/opf\"><manifest>"
         "<item id=\"c1\" href=\"text/chapter%201.xhtml\"/><item id=\"c2\" href=\"text/two.xhtml\"/>"
         "<item id=\"out\" href=\"../../etc/passwd\"/></manifest>"
         "<spine><itemref idref=\"c2\"/><itemref idref=\"out\"/><itemref idref=\"c1\"/></spine></package>"},
        {"OEBPS/text/chapter 1.xhtml",
         "<!DOCTYPE html><html xmlns=\"http://www.w3.org/1999/xhtml\"><head><title>not text</title>"
         "<style>p{}</style></head><body><h1>Chapter One</h1><p>It was <em>dark</em>.<br/>Very.</p>"
         "<script>var x;</script></body></html>"},
        {"OEBPS/text/two.xhtml",
         "<html xmlns=\"http://www.w3.org/1999/xhtml\"><body><table><tr><td>in</td><td>order</td></tr>"
         "</table></body></html>"}},
       {"in", "order", "Chapter One", "It was dark.", "Very."}},
  };
  for (const PackageCase& test : cases) {
    SCOPED_TRACE(test.name);
    const std::string path = (tree.src() / test.name).string();
    ziptest::WriteWithLibzip(path, test.members);
    const Extracted got = Extract(path);
    EXPECT_TRUE(got.result.ok()) << got.result.reason;
    EXPECT_EQ(Lines(got.text), test.lines);
  }
}

// pageFirstLines holds the 1-based first line of each page in rising order. The helpers below turn
// a text into its line and the line into its page, so the checks don't depend on exact line
// numbers.
TEST(DocumentText, PdfGivesEachPageInTurnWithItsFirstLine) {
  ZipTree tree;
  const std::string path = (tree.src() / "report.pdf").string();
  doctest::WritePdf(path);
  const Extracted got = Extract(path);
  ASSERT_TRUE(got.result.ok()) << got.result.reason;
  const std::vector<std::string> lines = Lines(got.text);
  const std::vector<uint64_t>& pages = got.result.pageFirstLines;
  ASSERT_EQ(pages.size(), 3u) << got.text;
  EXPECT_EQ(pages[0], 1u);
  // The 1-based line a text is on, and the page that line is in.
  const auto lineOf = [&](const std::string& text) -> uint64_t {
    // The first line that contains the text counts, so the texts looked up here have to be unique
    // in the document.
    for (size_t i = 0; i < lines.size(); ++i)
      if (lines[i].find(text) != std::string::npos) return i + 1;
    // The failure is recorded here because two texts that are both missing would each give 0 and
    // compare as equal.
    ADD_FAILURE() << text << " not in " << got.text;
    return 0;
  };
  const auto pageOf = [&](uint64_t line) {
    return static_cast<size_t>(std::upper_bound(pages.begin(), pages.end(), line) - pages.begin());
  };
  // A table's row stays one line, its cells in order.
  EXPECT_EQ(lineOf("Region"), lineOf("Total"));
  EXPECT_EQ(lineOf("North"), lineOf("1234"));
  EXPECT_GT(lineOf("North"), lineOf("Region"));
  EXPECT_EQ(pageOf(lineOf("North")), 1u);
  EXPECT_EQ(pageOf(lineOf("Zürich Ωμέγα")), 2u);
  // The empty last page is still a line: every page break is one.
  EXPECT_EQ(pages[2], lines.size());
  // Lines gives an empty last entry only if the text ends in a break of its own for that page, so
  // the empty page is not lost.
  EXPECT_EQ(lines.back(), "");

  // The same through a file, as a search reads it.
  const std::string textPath = (tree.out() / "report.txt").string();
  // The variant that writes to a file must give byte for byte the text that the callback received.
  const DocumentText toFile = ExtractDocumentTextToFile(path, DocumentFormat::Pdf, {}, textPath);
  EXPECT_TRUE(toFile.ok());
  EXPECT_EQ(ziptest::ReadFile(textPath), got.text);
}

TEST(DocumentText, UnreadableOrOverCapDocumentsAreSkippedWithAReason) {
  ZipTree tree;
  const std::string pdf = (tree.src() / "report.pdf").string();
  doctest::WritePdf(pdf);
  const std::string locked = (tree.src() / "locked.pdf").string();
  // qpdf has to be installed. It encrypts the file with a user password, so the document can't be
  // opened without one. The paths are quoted because the command goes through a shell.
  ASSERT_EQ(std::system(("qpdf --encrypt secret owner 256 -- " + ziptest::ShellQuote(pdf) + " " +
                         ziptest::ShellQuote(locked))
                            .c_str()),
            0)
      << "qpdf installed?";
  const std::string truncated = (tree.src() / "truncated.pdf").string();
  // The first 200 bytes keep the PDF header but lose the end of the file, where a reader looks for
  // the cross-reference table.
  ziptest::WriteFile(truncated, ziptest::ReadFile(pdf).substr(0, 200));
  // A page tree whose node is its own child.
  const std::string loop = (tree.src() / "loop.pdf").string();
  {
    // The objects are numbered from 1 in this order, so the second one, the page tree, names
    // itself first among its own children.
    const std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [2 0 R 3 0 R] /Count 2 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] >>"};
    std::string bytes = "%PDF-1.4\n";
    std::vector<size_t> offsets;
    for (size_t i = 0; i < objects.size(); ++i) {
      // The offset is noted before the object is added, because the cross-reference table needs
      // the position where each object starts. The first is at 9, right behind the header line.
      offsets.push_back(bytes.size());
      bytes += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const size_t xref = bytes.size();
    // The table announces four entries: the free entry for object 0 and the three objects above.
    bytes += "xref\n0 4\n0000000000 65535 f \n";
    for (size_t offset : offsets) {
      char entry[32];
      // A cross-reference entry has a fixed size of 20 bytes: ten digits, five digits, the letter,
      // the blanks and the line end. Offset 9 is written as 0000000009.
      std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", offset);
      bytes += entry;
    }
    bytes += "trailer\n<< /Size 4 /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    ziptest::WriteFile(loop, bytes);
  }
  const std::string notZip = (tree.src() / "plain.docx").string();
  ziptest::WriteFile(notZip, "just text, no package");

  const std::string laughs = (tree.src() / "laughs.docx").string();
  // The entities multiply: a is 10 letters, b 100 and c 1000, so the paragraph would grow to 3000.
  // The document must be refused because it defines them, however small the result would be.
  ziptest::WriteWithLibzip(
      laughs, {{"word/document.xml",
                "<?xml version=\"1.0\"?><!DOCTYPE w:document [<!ENTITY a \"aaaaaaaaaa\">"
                "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\"><!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">]>"
                "<w:document " + std::string(kWordNs) + "><w:body><w:p><w:r><w:t>&c;&c;&c;</w:t></w:r></w:p>"
                "</w:body></w:document>"}});
  const std::string bomb = (tree.src() / "bomb.docx").string();
  // One member holds 4 MiB of text, four times the cap it is tested with below.
  ziptest::WriteWithLibzip(
      bomb, {{"word/document.xml", WordBody("<w:p><w:r><w:t>" + std::string(4 << 20, 'x') + "</w:t></w:r></w:p>")}});
  const std::string broken = (tree.src() / "broken.odt").string();
  // Neither element is ever closed, so the XML ends too early.
  ziptest::WriteWithLibzip(broken, {{"content.xml", "<office:document-content><text:p>unclosed"}});
  const std::string hollow = (tree.src() / "hollow.epub").string();
  // The package opens as a ZIP, but the container file that says where the book's contents are is
  // absent.
  ziptest::WriteWithLibzip(hollow, {{"mimetype", "application/epub+zip"}});

  DocumentLimits small;
  // 1 << 20 bytes is the 1 MB that the reason names.
  small.maxXmlBytes = 1 << 20;
  DocumentLimits onePage;
  // The PDF has three pages, so a cap of one is exceeded.
  onePage.maxPages = 1;
  DocumentLimits noTime;
  // A negative budget has run out before the work begins, so the case does not depend on how fast
  // the machine is.
  noTime.timeBudget = std::chrono::milliseconds(-1);

  struct Case {
    std::string path;
    DocumentLimits limits;
    const char* reasonHas;
  };
  // Each reason is matched by a part of its wording, so the rest may change freely. The same PDF
  // appears twice with different limits, which shows that the limits and not the file cause the
  // refusal.
  const std::vector<Case> cases = {
      {locked, {}, "password"},
      {truncated, {}, "not a PDF that can be read"},
      {pdf, onePage, "more pages than 1"},
      {pdf, noTime, "longer than the time allowed"},
      {notZip, {}, "not a package"},
      {laughs, {}, "entities"},
      {bomb, small, "larger than 1 MB"},
      {broken, {}, "not well-formed"},
      {hollow, {}, "META-INF/container.xml is missing"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.path + " " + test.reasonHas);
    const Extracted got = Extract(test.path, test.limits);
    EXPECT_FALSE(got.result.ok());
    EXPECT_NE(got.result.reason.find(test.reasonHas), std::string::npos) << got.result.reason;
    // The ten letters are the value of the innermost entity. This makes sure that no expanded text
    // was passed on before the refusal.
    EXPECT_EQ(got.text.find("aaaaaaaaaa"), std::string::npos);
  }
  // Read or refused, a loop must come back.
  const Extracted looped = Extract(loop);
  EXPECT_TRUE(looped.result.ok() || !looped.result.reason.empty());
}

// A text that reaches the cap is still a success: ok() holds and cut tells that the end is
// missing.
TEST(DocumentText, TextPastItsCapIsCutOnACharacterBoundary) {
  ZipTree tree;
  const std::string path = (tree.src() / "long.odt").string();
  std::string body;
  // Five letters of two bytes each make 10 bytes a paragraph, so the whole is at least 10000
  // bytes, far above the cap.
  for (int i = 0; i < 1000; ++i) body += "<text:p>ééééé</text:p>";
  ziptest::WriteWithLibzip(path, {{"content.xml", OpenDocumentContent("<office:text>" + body + "</office:text>")}});
  DocumentLimits limits;
  limits.maxTextBytes = 1001;  // 1001 bytes end inside an é
  const Extracted got = Extract(path, limits);
  EXPECT_TRUE(got.result.ok()) << got.result.reason;
  EXPECT_TRUE(got.result.cut);
  EXPECT_LE(got.text.size(), 1001u);
  // The lower bound shows that the text is filled almost up to the cap and not dropped back by a
  // large piece.
  EXPECT_GT(got.text.size(), 990u);
  // Decoding replaces a broken sequence with a replacement character, so the text comes back
  // unchanged only if no letter was cut in half.
  EXPECT_EQ(QString::fromUtf8(got.text).toUtf8().toStdString(), got.text);  // still valid UTF-8
}

// Case doesn't matter and only the last suffix counts, so "x.pdf.txt" is no document. A bare "pdf"
// has no suffix, and the older "x.doc" is not taken for "docx".
TEST(DocumentText, FormatsAreToldByTheirSuffix) {
  const std::vector<std::pair<const char*, DocumentFormat>> cases = {
      {"a.pdf", DocumentFormat::Pdf},   {"A.PDF", DocumentFormat::Pdf},   {"b.docx", DocumentFormat::Docx},
      {"c.XLSX", DocumentFormat::Xlsx}, {"d.pptx", DocumentFormat::Pptx}, {"e.odt", DocumentFormat::Odt},
      {"f.ods", DocumentFormat::Ods},   {"g.odp", DocumentFormat::Odp},   {"h.epub", DocumentFormat::Epub},
      {"doc", DocumentFormat::None},    {"x.doc", DocumentFormat::None},  {"pdf", DocumentFormat::None},
      {"x.pdf.txt", DocumentFormat::None},
  };
  for (const auto& [name, format] : cases) EXPECT_EQ(DocumentFormatOf(name), format) << name;
}

}  // namespace
}  // namespace gleaner
