/*
 * Turns the XML parts of a zipped document into lines of text on a shared TextOut. PackageText
 * opens the package and picks the parts for the format; each part is then streamed through a
 * visitor, which writes to the output as elements open and close. Word, slide, OpenDocument and
 * book parts share one visitor driven by a table of element names, while workbooks and EPUB
 * indexes have visitors that gather data a later read depends on: shared strings before sheets,
 * container before manifest before chapters. Helpers report failure as a non-empty string, which
 * PackageText turns into a skipped document.
 */
#include "platform/documents/office_text.h"

#include <QDir>
#include <QUrl>

#include <algorithm>
#include <charconv>
#include <map>
#include <set>
#include <vector>

#include "platform/documents/xml_package.h"

namespace gleaner {

namespace {

// What a visitor may keep of a document over the whole reading (a workbook's
// shared strings, a book's manifest): past it the document is refused, so a
// reading's memory stays bounded whatever the document holds.
constexpr size_t kHeldBytes = size_t{32} << 20;
// A cell's value past this is cut (a spreadsheet cell holds at most 32,767
// characters).
constexpr size_t kCellBytes = size_t{1} << 20;

using Names = std::set<std::string, std::less<>>;

bool Blank(std::string_view text) { return text.find_first_not_of(" \t\n\r\f\v") == std::string_view::npos; }

// The rules most formats share: text counts only inside the elements that
// hold it; some elements end a line, some break one, some are a tab.
struct Grammar {
  Names textIn;  // empty: all text counts
  Names lines;
  Names breaks;
  Names tabs;
  Names ignored;  // their whole subtree is left out
};

// Applies one Grammar to a stream of XML events. Both the grammar and the output are held by
// reference, so they must outlive the visitor.
class GrammarVisitor : public XmlVisitor {
 public:
  GrammarVisitor(const Grammar& grammar, TextOut& out) : grammar_(grammar), out_(out) {}

  void Start(std::string_view name, const XmlAttributes&) override {
    // Once inside an ignored element every start adds one, whatever its name, and End takes one
    // off. An annotation holding a p counts 1, 2, 1, 0, so output resumes exactly when the
    // annotation itself closes.
    if (ignoring_ > 0 || grammar_.ignored.count(name)) {
      ++ignoring_;
      return;
    }
    // A depth rather than a flag, because text elements nest: when a p inside a note closes, the p
    // around the note must still count as open.
    if (grammar_.textIn.count(name)) ++inText_;
    // A paragraph inside another (a note in a paragraph) is a line of its own.
    if (grammar_.lines.count(name)) out_.EndLine();
    if (grammar_.breaks.count(name)) out_.Break();
    if (grammar_.tabs.count(name)) out_.Text("\t");
  }
  void End(std::string_view name) override {
    if (ignoring_ > 0) {
      --ignoring_;
      return;
    }
    if (grammar_.textIn.count(name) && inText_ > 0) --inText_;
    if (grammar_.lines.count(name)) out_.EndLine();
  }
  void Text(std::string_view text) override {
    if (ignoring_ > 0 || (!grammar_.textIn.empty() && inText_ == 0)) return;
    if (grammar_.textIn.empty() && Blank(text)) return;  // layout between tags
    out_.Text(text);
  }

 private:
  const Grammar& grammar_;
  TextOut& out_;
  int inText_ = 0;
  int ignoring_ = 0;
};

// Text counts only inside t, so field codes (instrText) and deleted text (delText) stay out of the
// result.
const Grammar kWord{{"t"}, {"p", "tc"}, {"br", "cr"}, {"tab"}, {}};
const Grammar kSlides{{"t"}, {"p"}, {"br"}, {}, {}};
const Grammar kOpenDocument{{"p", "h"}, {"p", "h", "table-cell"}, {"line-break"}, {"tab"},
                            {"note-citation", "annotation"}};
const Grammar kXhtml{{},
                     {"p", "div", "h1", "h2", "h3", "h4", "h5", "h6", "li", "td", "th", "tr", "dt", "dd",
                      "blockquote", "pre", "caption", "figcaption"},
                     {"br"},
                     {},
                     {"head", "script", "style"}};

// slide12.xml sorts after slide2.xml.
int TrailingNumber(const std::string& name) {
  const size_t dot = name.rfind('.');
  size_t start = dot;
  while (start > 0 && std::isdigit(static_cast<unsigned char>(name[start - 1]))) --start;
  // At most nine digits are converted, which keeps std::stoi within an int.
  // "ppt/slides/slide12.xml" gives 12, and a name with no digits before the dot gives 0 and so
  // sorts first.
  return start < dot ? std::stoi(name.substr(start, std::min<size_t>(dot - start, 9))) : 0;
}

// Takes only .xml parts lying directly in the prefix's folder; a further slash after the prefix
// rules a name out. The sort is stable, so parts with equal numbers keep the order the package
// lists them in.
std::vector<std::string> PartsMatching(const XmlPackage& package, const std::string& prefix) {
  std::vector<std::string> parts;
  for (const std::string& name : package.Parts())
    if (name.rfind(prefix, 0) == 0 && name.size() > 4 && name.compare(name.size() - 4, 4, ".xml") == 0 &&
        name.find('/', prefix.size()) == std::string::npos)
      parts.push_back(name);
  std::stable_sort(parts.begin(), parts.end(), [](const std::string& a, const std::string& b) {
    return TrailingNumber(a) < TrailingNumber(b);
  });
  return parts;
}

// Text and the shared-string table of a workbook.
class CellsVisitor : public XmlVisitor {
 public:
  // A null shared table suits the pass that only collects strings; the sheet pass is given the
  // table that pass filled.
  CellsVisitor(TextOut& out, const std::vector<std::string>* shared) : out_(out), shared_(shared) {}

  void Start(std::string_view name, const XmlAttributes& attributes) override {
    if (name == "si" || name == "c") {
      value_.clear();
      // The type attribute is seen only here, so it is remembered until the cell closes. For an si
      // it becomes false.
      shared_cell_ = name == "c" && attributes.Value("t") == "s";
    } else if (name == "v" || name == "t") {
      ++inValue_;
    } else if (name == "rPh") {
      ++phonetic_;  // reading aids repeat the cell's text
    }
  }
  void End(std::string_view name) override {
    if (name == "v" || name == "t") {
      if (inValue_ > 0) --inValue_;
    } else if (name == "rPh") {
      if (phonetic_ > 0) --phonetic_;
    } else if (name == "si") {
      // The string object's own size is counted too, so a flood of empty strings still reaches the
      // cap.
      held_ += value_.size() + sizeof(std::string);
      if (held_ > kHeldBytes)
        refusal = "its shared strings take more than " + std::to_string(kHeldBytes >> 20) + " MB";
      else
        strings.push_back(value_);
    } else if (name == "c") {
      // A shared cell holds an index, not text. With blanks trimmed, " 7 " selects entry 7; "7x",
      // an empty value or an index past the table writes nothing, though the cell still ends its
      // line.
      if (shared_cell_ && shared_) {
        const size_t first = value_.find_first_not_of(" \t\n\r");
        const size_t last = value_.find_last_not_of(" \t\n\r");
        unsigned long index = 0;
        const char* begin = value_.data() + (first == std::string::npos ? value_.size() : first);
        const char* end = value_.data() + (last == std::string::npos ? value_.size() : last + 1);
        const auto [stop, error] = std::from_chars(begin, end, index);
        if (error == std::errc() && stop == end && begin != end && index < shared_->size())
          out_.Text((*shared_)[index]);
      } else {
        out_.Text(value_);
      }
      out_.EndLine();
    }
  }
  void Text(std::string_view text) override {
    // Text outside v and t, such as a formula, is dropped here. Text may arrive in pieces, so each
    // append takes only the room left under the cap.
    if (inValue_ > 0 && phonetic_ == 0 && value_.size() < kCellBytes)
      value_.append(text.substr(0, kCellBytes - value_.size()));
  }

  std::vector<std::string> strings;

 private:
  TextOut& out_;
  const std::vector<std::string>* shared_;
  std::string value_;
  size_t held_ = 0;
  bool shared_cell_ = false;
  int inValue_ = 0;
  int phonetic_ = 0;
};

// The package document an EPUB's container names first.
class RootCollector : public XmlVisitor {
 public:
  void Start(std::string_view name, const XmlAttributes& attributes) override {
    if (name == "rootfile" && !found) {
      fullPath = attributes.Value("full-path");
      found = true;
    }
  }
  void End(std::string_view) override {}
  void Text(std::string_view) override {}
  bool found = false;
  std::string fullPath;
};

// A book's manifest and spine.
class ManifestVisitor : public XmlVisitor {
 public:
  void Start(std::string_view name, const XmlAttributes& attributes) override {
    if (name == "item") {
      const std::string_view id = attributes.Value("id"), href = attributes.Value("href");
      // Charged for every item, even one whose id repeats and merely replaces the earlier href.
      Hold(id.size() + href.size());
      items[std::string(id)] = std::string(href);
    } else if (name == "itemref") {
      const std::string_view id = attributes.Value("idref");
      Hold(id.size());
      spine.emplace_back(id);
    }
  }
  void End(std::string_view) override {}
  void Text(std::string_view) override {}
  std::map<std::string, std::string, std::less<>> items;
  std::vector<std::string> spine;

 private:
  void Hold(size_t bytes) {
    held_ += bytes + 2 * sizeof(std::string);
    if (held_ > kHeldBytes)
      refusal = "its package document lists more than " + std::to_string(kHeldBytes >> 20) + " MB of names";
  }
  size_t held_ = 0;
};

std::string Each(XmlPackage& package, const std::vector<std::string>& parts, const Grammar& grammar,
                 TextOut& out) {
  GrammarVisitor visitor(grammar, out);
  for (const std::string& part : parts) {
    // A full output is not a failure: the loop stops, and PackageText reports the text as cut.
    if (out.Full()) break;
    if (std::string failed = package.Read(part, visitor); !failed.empty()) return failed;
    // Keeps the last line of one part from running into the first of the next.
    out.EndLine();
  }
  return {};
}

std::string Workbook(XmlPackage& package, TextOut& out) {
  CellsVisitor table(out, nullptr);
  if (package.Has("xl/sharedStrings.xml"))
    if (std::string failed = package.Read("xl/sharedStrings.xml", table); !failed.empty()) return failed;
  // Holds a pointer into table, which must stay alive and be completely read before the first
  // sheet. Without a shared-string part the table is empty and shared cells yield no text.
  CellsVisitor cells(out, &table.strings);
  for (const std::string& sheet : PartsMatching(package, "xl/worksheets/")) {
    if (out.Full()) break;
    if (std::string failed = package.Read(sheet, cells); !failed.empty()) return failed;
  }
  return {};
}

std::string Book(XmlPackage& package, TextOut& out) {
  RootCollector roots;
  if (std::string failed = package.Read("META-INF/container.xml", roots); !failed.empty()) return failed;
  if (!roots.found) return "its container names no package document";
  const QString opf = QString::fromStdString(roots.fullPath);
  ManifestVisitor manifest;
  if (std::string failed = package.Read(roots.fullPath, manifest); !failed.empty()) return failed;
  // Hrefs are resolved against this folder: "OEBPS/content.opf" gives "OEBPS/", and a package
  // document at the root gives an empty base.
  const QString base = opf.contains('/') ? opf.left(opf.lastIndexOf('/') + 1) : QString();
  std::vector<std::string> parts;
  for (const std::string& id : manifest.spine) {
    const auto item = manifest.items.find(id);
    if (item == manifest.items.end()) continue;
    // Hrefs are relative URLs: percent-encoded, possibly climbing out of the
    // package document's folder.
    const std::string href = item->second.substr(0, item->second.find('#'));
    // The fragment is cut before decoding, so an encoded %23 survives as part of the name. With
    // base "OEBPS/", "text/ch%201.xhtml#p2" becomes "OEBPS/text/ch 1.xhtml".
    const QString part = QDir::cleanPath(base + QUrl::fromPercentEncoding(QByteArray::fromStdString(href)));
    // After cleaning, a leading "../" means the path leaves the package. Such a chapter, or one
    // the package lacks, is passed over without failing the book.
    if (!part.startsWith("../") && package.Has(part.toStdString())) parts.push_back(part.toStdString());
  }
  return Each(package, parts, kXhtml, out);
}

}  // namespace

DocumentText PackageText(const std::string& path, DocumentFormat format, const DocumentLimits& limits,
                         TextOut& out) {
  XmlPackage package(limits, out);
  if (std::string failed = package.Open(path); !failed.empty()) return Skipped(failed);
  std::string failed;
  switch (format) {
    case DocumentFormat::Docx: {
      std::vector<std::string> parts{"word/document.xml"};
      // The prefixes form the outer loop so that all footnotes come before endnotes, then headers,
      // then footers; within each kind the parts follow their numbers.
      for (const char* prefix : {"word/footnotes", "word/endnotes", "word/header", "word/footer"})
        for (const std::string& part : PartsMatching(package, "word/"))
          if (part.rfind(prefix, 0) == 0) parts.push_back(part);
      failed = Each(package, parts, kWord, out);
      break;
    }
    case DocumentFormat::Pptx:
      failed = Each(package, PartsMatching(package, "ppt/slides/"), kSlides, out);
      break;
    case DocumentFormat::Xlsx:
      failed = Workbook(package, out);
      break;
    case DocumentFormat::Odt:
    case DocumentFormat::Ods:
    case DocumentFormat::Odp:
      failed = Each(package, {"content.xml"}, kOpenDocument, out);
      break;
    case DocumentFormat::Epub:
      failed = Book(package, out);
      break;
    default:
      failed = "it is not a document of a known kind";
  }
  if (!failed.empty()) return Skipped(failed);
  DocumentText result;
  result.cut = out.cut();
  return result;
}

}  // namespace gleaner
