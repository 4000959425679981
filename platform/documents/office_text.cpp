/*
 * Draws plain text from the XML parts of office packages and EPUB books. PackageText opens the
 * package, chooses the parts and their order by format, and has each read through a visitor that
 * writes to the shared TextOut. Most formats differ only in a Grammar table; workbooks need their
 * own visitor, because cells may point into a string table that must be read first, and books must
 * first resolve their reading list. The helpers return an empty string on success or a reason in
 * words, which PackageText turns into Skipped.
 */
#include "platform/documents/office_text.h"

#include <QDir>
#include <QUrl>

#include <algorithm>
#include <set>
#include <vector>

#include "platform/documents/xml_package.h"

namespace gleaner {

namespace {

// The rules most formats share: text counts only inside the elements that
// hold it; some elements end a line, some break one, some are a tab.
struct Grammar {
  std::set<QString> textIn;  // empty: all text counts
  std::set<QString> lines;
  std::set<QString> breaks;
  std::set<QString> tabs;
  std::set<QString> ignored;  // their whole subtree is left out
};

// Turns element events into text, tabs and line ends by one Grammar. Both the grammar and the
// output are held by reference and must outlive the visitor.
class GrammarVisitor : public XmlVisitor {
 public:
  GrammarVisitor(const Grammar& grammar, TextOut& out) : grammar_(grammar), out_(out) {}

  void Start(QStringView name, const QXmlStreamAttributes&) override {
    const QString key = name.toString();
    // Inside an ignored element every start adds one and every end takes one away, so output
    // resumes only at the matching end: a title inside head moves the count 1, 2, 1, 0.
    if (ignoring_ > 0 || grammar_.ignored.count(key)) {
      ++ignoring_;
      return;
    }
    // A depth rather than a flag: an OpenDocument note has a p inside a p, and closing the inner
    // one (2 to 1) must not silence the rest of the outer one.
    if (grammar_.textIn.count(key)) ++inText_;
    // A paragraph inside another (a note in a paragraph) is a line of its own.
    if (grammar_.lines.count(key)) out_.EndLine();
    if (grammar_.breaks.count(key)) out_.Break();
    if (grammar_.tabs.count(key)) out_.Text("\t");
  }
  void End(QStringView name) override {
    if (ignoring_ > 0) {
      --ignoring_;
      return;
    }
    const QString key = name.toString();
    if (grammar_.textIn.count(key) && inText_ > 0) --inText_;
    if (grammar_.lines.count(key)) out_.EndLine();
  }
  void Text(QStringView text) override {
    // With an empty textIn, text counts everywhere outside ignored elements; otherwise at least
    // one text element must be open.
    if (ignoring_ > 0 || (!grammar_.textIn.empty() && inText_ == 0)) return;
    if (grammar_.textIn.empty() && text.trimmed().isEmpty()) return;  // layout between tags
    WriteText(out_, text);
  }

 private:
  const Grammar& grammar_;
  TextOut& out_;
  int inText_ = 0;
  int ignoring_ = 0;
};

// Only t holds text, so field codes (instrText) and deleted text (delText) stay out.
const Grammar kWord{{"t"}, {"p", "tc"}, {"br", "cr"}, {"tab"}, {}};
const Grammar kSlides{{"t"}, {"p"}, {"br"}, {}, {}};
// Text in a span counts because the p or h around it is still open. Note numbers and comments are
// left out, while the note's body stays.
const Grammar kOpenDocument{{"p", "h"}, {"p", "h", "table-cell"}, {"line-break"}, {"tab"},
                            {"note-citation", "annotation"}};
// The empty first set makes all text count, since XHTML may put words in almost any element.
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
  // For "ppt/slides/slide12.xml" dot is 18 and start 16, giving 12; a name without digits gives 0.
  // Nine digits at most keep stoi within int. The name must contain a dot, which PartsMatching
  // ensures with its ".xml" test.
  return start < dot ? std::stoi(name.substr(start, std::min<size_t>(dot - start, 9))) : 0;
}

// Takes only the XML parts directly in the prefix's folder: a further slash after the prefix rules
// a part out.
std::vector<std::string> PartsMatching(const XmlPackage& package, const std::string& prefix) {
  std::vector<std::string> parts;
  for (const std::string& name : package.Parts())
    if (name.rfind(prefix, 0) == 0 && name.size() > 4 && name.compare(name.size() - 4, 4, ".xml") == 0 &&
        name.find('/', prefix.size()) == std::string::npos)
      parts.push_back(name);
  // Stable, so parts with equal numbers, or none, keep the order in which the package lists them.
  std::stable_sort(parts.begin(), parts.end(), [](const std::string& a, const std::string& b) {
    return TrailingNumber(a) < TrailingNumber(b);
  });
  return parts;
}

// Text and the shared-string table of a workbook.
class CellsVisitor : public XmlVisitor {
 public:
  // The same class serves two passes: with a null table it fills strings from the si elements,
  // then another instance resolves cells against that table.
  CellsVisitor(TextOut& out, const std::vector<std::string>* shared) : out_(out), shared_(shared) {}

  void Start(QStringView name, const QXmlStreamAttributes& attributes) override {
    if (name == u"si" || name == u"c") {
      // Text gathers in value_ until the element ends, so the several t runs of a rich string join
      // into one: "Hel" and "lo" give "Hello". Formulas are in f, not v or t, and are not
      // gathered.
      value_.clear();
      shared_cell_ = name == u"c" && attributes.value("t") == u"s";
    } else if (name == u"v" || name == u"t") {
      ++inValue_;
    } else if (name == u"rPh") {
      ++phonetic_;  // reading aids repeat the cell's text
    }
  }
  void End(QStringView name) override {
    if (name == u"v" || name == u"t") {
      if (inValue_ > 0) --inValue_;
    } else if (name == u"rPh") {
      if (phonetic_ > 0) --phonetic_;
    } else if (name == u"si") {
      // Stored even when empty, since cells refer to strings by position and a gap would shift all
      // later ones.
      strings.push_back(value_.toUtf8().toStdString());
    } else if (name == u"c") {
      if (shared_cell_ && shared_) {
        bool number = false;
        const unsigned long index = value_.trimmed().toULong(&number);
        // The index counts from 0: "2" picks the third string. One that is no number or lies past
        // the table writes no text.
        if (number && index < shared_->size()) out_.Text((*shared_)[index]);
      } else {
        WriteText(out_, value_);
      }
      out_.EndLine();
    }
  }
  void Text(QStringView text) override {
    if (inValue_ > 0 && phonetic_ == 0) value_.append(text);
  }

  std::vector<std::string> strings;

 private:
  TextOut& out_;
  const std::vector<std::string>* shared_;
  QString value_;
  bool shared_cell_ = false;
  int inValue_ = 0;
  int phonetic_ = 0;
};

// The package document an EPUB's container names, and its spine.
class AttributeCollector : public XmlVisitor {
 public:
  explicit AttributeCollector(QString element) : element_(std::move(element)) {}
  void Start(QStringView name, const QXmlStreamAttributes& attributes) override {
    if (name == element_) found.push_back(attributes);
  }
  void End(QStringView) override {}
  void Text(QStringView) override {}
  std::vector<QXmlStreamAttributes> found;

 private:
  QString element_;
};

// Hrefs are looked up only after the whole read, through the ids in spine, which keeps reading
// order. A repeated item id keeps its last href.
class ManifestVisitor : public XmlVisitor {
 public:
  void Start(QStringView name, const QXmlStreamAttributes& attributes) override {
    if (name == u"item") items[attributes.value("id").toString()] = attributes.value("href").toString();
    if (name == u"itemref") spine.push_back(attributes.value("idref").toString());
  }
  void End(QStringView) override {}
  void Text(QStringView) override {}
  std::map<QString, QString> items;
  std::vector<QString> spine;
};

// One visitor serves all the parts, and its depth counts are back at zero after each complete
// part. The first failure ends the run; a full output ends it without an error.
std::string Each(XmlPackage& package, const std::vector<std::string>& parts, const Grammar& grammar,
                 TextOut& out) {
  GrammarVisitor visitor(grammar, out);
  for (const std::string& part : parts) {
    if (out.Full()) break;
    if (std::string failed = package.Read(part, visitor); !failed.empty()) return failed;
    // Keeps the last words of one part from running into the first words of the next.
    out.EndLine();
  }
  return {};
}

std::string Workbook(XmlPackage& package, TextOut& out) {
  CellsVisitor table(out, nullptr);
  if (package.Has("xl/sharedStrings.xml"))
    if (std::string failed = package.Read("xl/sharedStrings.xml", table); !failed.empty()) return failed;
  // The table must be filled before any sheet is read, and must outlive cells, which keeps only a
  // pointer to it. Without a shared-string part it is simply empty.
  CellsVisitor cells(out, &table.strings);
  for (const std::string& sheet : PartsMatching(package, "xl/worksheets/")) {
    if (out.Full()) break;
    if (std::string failed = package.Read(sheet, cells); !failed.empty()) return failed;
  }
  return {};
}

std::string Book(XmlPackage& package, TextOut& out) {
  AttributeCollector roots("rootfile");
  if (std::string failed = package.Read("META-INF/container.xml", roots); !failed.empty()) return failed;
  if (roots.found.empty()) return "its container names no package document";
  const QString opf = roots.found.front().value("full-path").toString();
  ManifestVisitor manifest;
  if (std::string failed = package.Read(opf.toStdString(), manifest); !failed.empty()) return failed;
  // "OEBPS/content.opf" gives "OEBPS/"; a package document at the root gives an empty base.
  const QString base = opf.contains('/') ? opf.left(opf.lastIndexOf('/') + 1) : QString();
  std::vector<std::string> parts;
  for (const QString& id : manifest.spine) {
    const auto item = manifest.items.find(id);
    if (item == manifest.items.end()) continue;
    // Hrefs are relative URLs: percent-encoded, possibly climbing out of the
    // package document's folder.
    const QString href = QUrl::fromPercentEncoding(item->second.section('#', 0, 0).toUtf8());
    const QString part = QDir::cleanPath(base + href);
    // cleanPath folds inner "..", so "OEBPS/../a.xhtml" becomes "a.xhtml" and is kept. Paths that
    // leave the package or name no part are dropped without failing the book.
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
      // The outer loop over prefixes sets the order of the kinds; within one kind PartsMatching
      // puts header2 before header10.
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
  // Read only after all parts are done, as any of them may have reached the text cap.
  result.cut = out.cut();
  return result;
}

}  // namespace gleaner
