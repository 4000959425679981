// The zip packages Office, OpenDocument and EPUB files are: their parts read
// as XML, streamed through QXmlStreamReader to a visitor.
//
// Contract: Open reads the member list; Read inflates one named part in
// chunks, counting every byte against the document's XML allowance, and
// calls the visitor per element start, element end and text run (local
// names; namespaces are the formats' own and never vary in practice). A
// part that declares entities is refused (nothing is expanded), and so is an
// external one (never fetched).
// Failure: Open and Read return a reason in words, empty when all is well.
#pragma once

#include <QStringView>
#include <QXmlStreamAttributes>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/documents/text_out.h"
#include "platform/extract/zip/zip_reader.h"

namespace gleaner {

class XmlVisitor {
 public:
  virtual ~XmlVisitor() = default;
  virtual void Start(QStringView name, const QXmlStreamAttributes& attributes) = 0;
  virtual void End(QStringView name) = 0;
  virtual void Text(QStringView text) = 0;
};

class XmlPackage {
 public:
  XmlPackage(const DocumentLimits& limits, TextOut& out);

  std::string Open(const std::string& path);
  bool Has(const std::string& part) const { return members_.count(part) != 0; }
  // Part names in the package, in their stored order.
  const std::vector<std::string>& Parts() const { return names_; }
  std::string Read(const std::string& part, XmlVisitor& visitor);

 private:
  const DocumentLimits& limits_;
  TextOut& out_;
  uint64_t xmlRoom_;
  ZipArchive archive_;
  std::map<std::string, MemberInfo> members_;
  std::vector<std::string> names_;
};

// Appends a UTF-16 run to the writer as UTF-8.
void WriteText(TextOut& out, QStringView text);

}  // namespace gleaner
