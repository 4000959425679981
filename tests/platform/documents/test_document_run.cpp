// A search run with documents' text searched finds words inside PDF, Office
// and OpenDocument files as rows of Type "D" whose text the viewer can
// show; left off, the same files are searched as before; a document that
// cannot be read is listed as not searched, with the reason.
#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

#include "core/files/tree_remove.h"
#include "core/globals/globals.h"
#include "core/search/searchrun.h"
#include "core/text/textutil.h"
#include "platform/documents/search_documents.h"
#include "tests/platform/documents/document_fixture.h"
#include "tests/platform/extract/zip_fixture.h"

namespace gleaner {
namespace {

using namespace ziptest;

using Seen = std::tuple<std::string, std::string, std::string>;  // name, matches, type

// Each test has its own globals and with them its own private temp folder, where the texts of the
// documents are put. Run performs one search, returns its rows and leaves the files it could not
// search in notSearched_. The folder is removed when the test ends, so the paths in the rows are
// valid only until then.
class DocumentRun : public ::testing::Test {
 protected:
  DocumentRun() { InitMainGlobals(globals_); }
  ~DocumentRun() override { RemovePrivateTempPath(globals_); }

  std::vector<ResultRow> Run(const fs::path& start, const std::string& pattern, bool documents, int threads,
                             const std::vector<ResultRow>* listed = nullptr) {
    std::vector<ResultRow> rows;
    SearchRunHooks hooks;
    // Rows are gathered as they are reported. With several threads their order is not fixed, which
    // is why they are sorted by name before being returned.
    hooks.rowFound = [&](const ResultRow& row) { rows.push_back(row); };
    SearchRun run(globals_, hooks);
    SearchRunInput input;
    input.searchPattern = pattern;
    input.fileSpec = "*.*";
    input.startDirectory = start.string();
    input.threads = threads;
    input.searchDocuments = documents;
    // The reader is handed over even when documents are not asked for, so the flag alone decides.
    input.documents = SearchDocumentReader();
    // With a list given, the run searches the files of those rows instead of the ones it finds in
    // the folder.
    if (listed) {
      input.listedRun = true;
      input.listedRows = *listed;
    }
    run.Execute(input);
    // This replaces the list of the run before, so it has to be checked before the next call of
    // Run.
    notSearched_ = run.NotSearched();
    std::sort(rows.begin(), rows.end(),
              [](const ResultRow& a, const ResultRow& b) { return a.FileName < b.FileName; });
    return rows;
  }

  static std::vector<Seen> SeenOf(const std::vector<ResultRow>& rows) {
    std::vector<Seen> seen;
    for (const ResultRow& row : rows) seen.emplace_back(row.FileName, row.Matches, row.Type);
    return seen;
  }

  MainGlobals globals_;
  std::vector<NotSearchedFile> notSearched_;
};

TEST_F(DocumentRun, DocumentsAreSearchedAsTheirTextOnlyWhenAsked) {
  ZipTree tree;
  // The words are spread over two runs of one paragraph, and they have to come out as one line.
  // "Total" is in both paragraphs, hence 2 matches.
  WriteWithLibzip(tree.src() / "letter.docx",
                  {{"word/document.xml",
                    "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body>"
                    "<w:p><w:r><w:t>Total in </w:t></w:r><w:r><w:t>Zürich</w:t></w:r></w:p>"
                    "<w:p><w:r><w:t>Total again</w:t></w:r></w:p></w:body></w:document>"}});
  fs::create_directories(tree.src() / "sub");
  WriteWithLibzip(tree.src() / "sub/notes.odt",
                  {{"content.xml",
                    "<office:document-content xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
                    "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\"><office:body><office:text>"
                    "<text:p>no match here</text:p></office:text></office:body></office:document-content>"}});
  doctest::WritePdf((tree.src() / "report.pdf").string());
  WriteFile(tree.src() / "plain.txt", "Total\n");
  // This has a PDF's first bytes but nothing behind them that can be read, so it must be listed
  // with a reason and not just be absent from the rows.
  WriteFile(tree.src() / "locked.pdf", "%PDF-1.4 not really\n");

  // The same folder is searched with one thread and with four, and the outcome must not differ.
  for (int threads : {1, 4}) {
    SCOPED_TRACE(threads);
    const std::vector<ResultRow> rows = Run(tree.src(), "Total", true, threads);
    EXPECT_EQ(SeenOf(rows), (std::vector<Seen>{{"letter.docx", "2", "D"}, {"plain.txt", "1", "T"},
                                               {"report.pdf", "1", "D"}}));
    for (const ResultRow& row : rows) {
      if (row.Type != "D") continue;
      // The row names the document; its text lies in the run's private folder.
      EXPECT_EQ(row.Directory, tree.src().string() + "/");
      EXPECT_EQ(RowTitle(row), row.Directory + row.FileName);
      // rfind with position 0 returns 0 only if the path begins with the temp folder.
      EXPECT_EQ(row.ExtractedPath.rfind(globals_.TempPath, 0), 0u) << row.ExtractedPath;
      EXPECT_NE(ReadFile(row.ExtractedPath).find("Total"), std::string::npos);
    }
    // The rows are sorted, so the first one is letter.docx.
    EXPECT_EQ(ReadFile(rows[0].ExtractedPath), "Total in Zürich\nTotal again\n");
    ASSERT_EQ(notSearched_.size(), 1u);
    EXPECT_EQ(notSearched_[0].path, (tree.src() / "locked.pdf").string());
    EXPECT_NE(notSearched_[0].reason.find("not a PDF that can be read"), std::string::npos);
  }
  // Only the last run's texts are kept.
  size_t texts = 0;
  // Folders are not counted. The two texts expected are those of letter.docx and report.pdf from
  // the second round; had the first round's texts been kept, there would be more.
  for (const auto& entry : fs::directory_iterator(globals_.TempPath + kDocumentTextFolder)) texts += !entry.is_directory();
  EXPECT_EQ(texts, 2u);

  // Searching within the results searches the documents again, not their texts.
  const std::vector<ResultRow> found = Run(tree.src(), "Total", true, 1);
  // The rows passed in also carry the paths of extracted texts. The result must still name
  // letter.docx with Type "D", not a text file from the temp folder.
  EXPECT_EQ(SeenOf(Run(tree.src(), "again", true, 1, &found)), (std::vector<Seen>{{"letter.docx", "1", "D"}}));

  // Off: the documents' words are compressed out of sight, as before.
  EXPECT_EQ(SeenOf(Run(tree.src(), "Zürich", false, 1)), std::vector<Seen>{});
  // The PDF has the word on its second page, so this also shows that pages after the first are
  // searched.
  EXPECT_EQ(SeenOf(Run(tree.src(), "Zürich", true, 1)),
            (std::vector<Seen>{{"letter.docx", "1", "D"}, {"report.pdf", "1", "D"}}));
}

TEST_F(DocumentRun, APdfThatEndsItsReaderIsListedAsNotSearchedAndTheRunGoesOn) {
  // Without the environment variable crash.pdf would be read like its copies, and the checks below
  // would fail for a misleading reason.
  ASSERT_TRUE(doctest::kReaderFaults);
  ZipTree tree;
  doctest::WritePdf((tree.src() / "report.pdf").string());
  // The files have the same content, so only the name makes the reader abort on crash.pdf.
  for (const char* name : {"crash.pdf", "later.pdf", "more.pdf"})
    fs::copy_file(tree.src() / "report.pdf", tree.src() / name);
  for (int threads : {1, 4}) {
    SCOPED_TRACE(threads);
    // The three other files must still give their rows after the reader has died, both when one
    // thread does the work and when four do.
    EXPECT_EQ(SeenOf(Run(tree.src(), "Region", true, threads)),
              (std::vector<Seen>{{"later.pdf", "1", "D"}, {"more.pdf", "1", "D"}, {"report.pdf", "1", "D"}}));
    ASSERT_EQ(notSearched_.size(), 1u);
    EXPECT_EQ(notSearched_[0].path, (tree.src() / "crash.pdf").string());
    EXPECT_EQ(notSearched_[0].reason, "skipped: the PDF reader ended on SIGABRT (Aborted) while reading it");
  }
}

}  // namespace
}  // namespace gleaner
