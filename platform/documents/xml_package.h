// The zip packages Office, OpenDocument and EPUB files are: their parts read
// as XML, streamed through expat to a visitor.
//
// Contract: Open reads the member list; Read inflates one named part in
// chunks, counting every byte against the document's XML allowance, and
// calls the visitor per element start, element end and piece of text (local
// names, in UTF-8; namespaces are the formats' own and never vary in
// practice). The text between two tags comes whole up to kXmlTextPiece bytes
// and in pieces of that size beyond, so what a part holds never has to fit
// in memory: a reading holds a few chunks of the part, one tag (at most
// kXmlTagBytes, or the part is refused) and what the visitor keeps. A part
// that declares entities is refused (nothing is expanded), and so is an
// external one (never fetched). A visitor refuses the part by setting its
// refusal, which Read then returns.
// Failure: Open and Read return a reason in words, empty when all is well.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/documents/text_out.h"
#include "platform/extract/zip/zip_reader.h"

namespace gleaner {

inline constexpr size_t kXmlTextPiece = 64 * 1024;
inline constexpr uint64_t kXmlTagBytes = uint64_t{16} << 20;

// An element's attributes as expat hands them: name, value, ..., null.
class XmlAttributes {
 public:
  explicit XmlAttributes(const char** pairs) : pairs_(pairs) {}
  // The value of the attribute of that local name; empty when it has none.
  std::string_view Value(std::string_view localName) const;

 private:
  const char** pairs_;
};

class XmlVisitor {
 public:
  virtual ~XmlVisitor() = default;
  virtual void Start(std::string_view name, const XmlAttributes& attributes) = 0;
  virtual void End(std::string_view name) = 0;
  virtual void Text(std::string_view utf8) = 0;
  std::string refusal;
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

}  // namespace gleaner
