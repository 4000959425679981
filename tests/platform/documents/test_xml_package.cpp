// A package's XML reaches its visitor in pieces whatever one text run or
// stretch of blanks holds, so a reading never holds a part's text whole; a
// tag too large to hold, or a visitor's refusal, skips the document.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/documents/document_text.h"
#include "platform/documents/xml_package.h"
#include "tests/platform/extract/zip_fixture.h"

namespace gleaner {
namespace {

using ziptest::WriteWithLibzip;
using ziptest::ZipTree;

// Records what the package hands over, so a test can check the joined text and the size of its
// pieces, and not only that the reading ended well.
class Pieces : public XmlVisitor {
 public:
  void Start(std::string_view name, const XmlAttributes& attributes) override {
    // An element without an id leaves empty parentheses, as in "d()".
    starts += std::string(name) + "(" + std::string(attributes.Value("id")) + ")";
  }
  void End(std::string_view) override {}
  void Text(std::string_view text) override {
    largest = std::max(largest, text.size());
    total += text.size();
    // A piece of nothing but spaces and newlines still counts in largest and total but stays out
    // of words. That is how "one", 12 MB of blanks and "two" come out as "onetwo".
    if (text.find_first_not_of(" \n") != std::string_view::npos) words.append(text);
  }
  std::string starts;
  std::string words;
  size_t largest = 0;
  size_t total = 0;
};

// PART of the package at PATH, through a visitor that keeps its pieces.
Pieces Read(const std::string& path, const std::string& part) {
  DocumentLimits limits;
  TextOut out(limits, [](std::string_view) {});
  XmlPackage package(limits, out);
  // Open and Read answer with the reason for a failure, so an empty string is success.
  EXPECT_EQ(package.Open(path), "");
  Pieces pieces;
  EXPECT_EQ(package.Read(part, pieces), "");
  return pieces;
}

TEST(XmlPackage, LongRunsAndBlanksComeInBoundedPiecesAndWhole) {
  ZipTree tree;
  // 12,582,912 bytes in one run, far more than a single piece may carry.
  const size_t big = size_t{12} << 20;
  struct Case {
    const char* name;
    std::string xml;
    std::string words;
  };
  const std::vector<Case> cases = {
      {"one long run", "<w:d xmlns:w=\"w\"><w:t w:id=\"1\">" + std::string(big, 'x') + "</w:t></w:d>",
       std::string(big, 'x')},
      {"blanks between tags",
       "<d><p id=\"a\">one</p>" + std::string(big, ' ') + std::string(4096, '\n') + "<p id=\"b\">two</p></d>",
       "onetwo"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    const std::string path = (tree.src() / "a.docx").string();
    WriteWithLibzip(path, {{"word/document.xml", test.xml}});
    const Pieces pieces = Read(path, "word/document.xml");
    EXPECT_LE(pieces.largest, 2 * kXmlTextPiece);
    EXPECT_EQ(pieces.words.size(), test.words.size());
    // Compared inside EXPECT_TRUE so that a mismatch does not print two strings of 12 MB.
    EXPECT_TRUE(pieces.words == test.words);
    // The blanks must reach the visitor too: the second case passes big + 4096 blanks and the six
    // letters.
    EXPECT_GE(pieces.total, big);
  }
  // Local names, attributes by their local names.
  const std::string path = (tree.src() / "b.docx").string();
  // The w: prefix is dropped from elements and attributes alike: w:id="7" is found as "id",
  // "other" is not asked for, and the bare t gives "t()".
  WriteWithLibzip(path, {{"p.xml", "<w:d xmlns:w=\"w\"><w:t w:id=\"7\" other=\"x\"/><t/></w:d>"}});
  EXPECT_EQ(Read(path, "p.xml").starts, "d()t(7)t()");
}

TEST(XmlPackage, WhatCannotBeHeldInBoundsSkipsTheDocument) {
  ZipTree tree;
  const std::string tag = (tree.src() / "tag.docx").string();
  // The attribute's value alone is 1 MB over the limit for a tag, so the start tag cannot fit
  // however the rest is counted.
  WriteWithLibzip(tag, {{"word/document.xml", "<w:document xmlns:w=\"w\"><w:body><w:p w:x=\"" +
                                                  std::string(kXmlTagBytes + (1 << 20), 'v') +
                                                  "\"/></w:body></w:document>"}});
  std::string strings = "<sst>";
  // Each entry is 1016 bytes, 1000 of them text. The loop stops at 34,059 entries, whose text
  // alone is 34,059,000 bytes, past 32 MB (33,554,432) even without the tags.
  const std::string one = "<si><t>" + std::string(1000, 's') + "</t></si>";
  while (strings.size() < (size_t{33} << 20)) strings += one;
  strings += "</sst>";
  const std::string shared = (tree.src() / "shared.xlsx").string();
  WriteWithLibzip(shared, {{"xl/sharedStrings.xml", strings},
                           {"xl/worksheets/sheet1.xml", "<worksheet><sheetData/></worksheet>"}});
  struct Case {
    std::string path;
    const char* reason;
  };
  for (const Case& test : {Case{tag, "its part word/document.xml holds a tag larger than 16 MB"},
                           Case{shared, "its shared strings take more than 32 MB"}}) {
    SCOPED_TRACE(test.path);
    const DocumentText got =
        ExtractDocumentText(test.path, DocumentFormatOf(test.path), {}, [](std::string_view) {});
    EXPECT_FALSE(got.ok());
    EXPECT_EQ(got.reason, test.reason);
  }
}

}  // namespace
}  // namespace gleaner
