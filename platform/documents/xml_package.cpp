/*
 * Indexes a package's members by name, then inflates a part chunk by chunk into expat, whose
 * callbacks pass elements and gathered text to the visitor. Open must come before Read, which
 * finds parts in the index Open fills. A refusal, whether the visitor's or the parse's own, stops
 * expat and comes back as Read's reason. All parts draw on one XML allowance and share the
 * TextOut's cap and deadline.
 */
#include "platform/documents/xml_package.h"

#include <expat.h>

#include <memory>
#include <utility>

namespace gleaner {

namespace {

constexpr size_t kChunk = 64 * 1024;

// "w:p" gives "p", and a name without a colon is given whole. The view points into NAME and lasts
// no longer than it.
std::string_view Local(const char* name) {
  std::string_view whole(name);
  const size_t colon = whole.rfind(':');
  return colon == std::string_view::npos ? whole : whole.substr(colon + 1);
}

// One part's parse: expat's callbacks land here and go on to the visitor,
// the text between two tags gathered up to a piece.
class Parse {
 public:
  // Visitor and part name are held by reference and must outlive the parse. If expat has no
  // memory, parser() stays null and must be checked before feeding.
  Parse(XmlVisitor& visitor, const std::string& part) : visitor_(visitor), part_(part) {
    parser_.reset(XML_ParserCreate(nullptr));
    if (!parser_) return;
    XML_SetUserData(parser_.get(), this);
    XML_SetElementHandler(parser_.get(), OnStart, OnEnd);
    XML_SetCharacterDataHandler(parser_.get(), OnText);
    XML_SetEntityDeclHandler(parser_.get(), OnEntity);
    XML_SetNotationDeclHandler(parser_.get(), OnNotation);
    XML_SetSkippedEntityHandler(parser_.get(), OnSkipped);
    // Everything else (comments, the prolog's blanks, declarations) is an
    // event too: only a token still being gathered holds off every one.
    XML_SetDefaultHandler(parser_.get(), OnOther);
  }

  XML_Parser parser() const { return parser_.get(); }
  const std::string& refusal() const { return refusal_; }
  // Whether any event came since the last call.
  bool Moved() { return std::exchange(moved_, false); }

  // Runs before each tag is passed on, so the visitor gets text and tags in document order. After
  // a refusal the visitor hears nothing more.
  void FlushText() {
    if (text_.empty() || !refusal_.empty()) return;
    visitor_.Text(text_);
    text_.clear();
    Heed();
  }

 private:
  struct Free {
    void operator()(XML_Parser parser) const { XML_ParserFree(parser); }
  };

  static Parse& Of(void* data) { return *static_cast<Parse*>(data); }

  static void OnStart(void* data, const XML_Char* name, const XML_Char** attributes) {
    Parse& parse = Of(data);
    parse.moved_ = true;
    parse.FlushText();
    // The flush just above may have brought a refusal, and expat can still deliver some callbacks
    // after being stopped.
    if (!parse.refusal_.empty()) return;
    parse.visitor_.Start(Local(name), XmlAttributes(attributes));
    parse.Heed();
  }
  static void OnEnd(void* data, const XML_Char* name) {
    Parse& parse = Of(data);
    parse.moved_ = true;
    parse.FlushText();
    if (!parse.refusal_.empty()) return;
    parse.visitor_.End(Local(name));
    parse.Heed();
  }
  static void OnText(void* data, const XML_Char* text, int length) {
    Parse& parse = Of(data);
    parse.moved_ = true;
    parse.text_.append(text, static_cast<size_t>(length));
    // Expat may split one run of text over several calls; they are joined here and passed on once
    // 64 KiB have gathered, which bounds the memory a long run takes.
    if (parse.text_.size() >= kXmlTextPiece) parse.FlushText();
  }
  static void OnOther(void* data, const XML_Char*, int) { Of(data).moved_ = true; }
  static void OnEntity(void* data, const XML_Char*, int, const XML_Char*, int, const XML_Char*, const XML_Char*,
                       const XML_Char*, const XML_Char*) {
    Of(data).Refuse("its part " + Of(data).part_ + " declares entities, which are not expanded");
  }
  static void OnNotation(void* data, const XML_Char*, const XML_Char*, const XML_Char*, const XML_Char*) {
    Of(data).Refuse("its part " + Of(data).part_ + " declares entities, which are not expanded");
  }
  static void OnSkipped(void* data, const XML_Char*, int) {
    Of(data).Refuse("its part " + Of(data).part_ + " refers to an entity, which is not expanded");
  }

  void Heed() {
    if (!visitor_.refusal.empty()) Refuse(visitor_.refusal);
  }
  // The first reason stands. Stopping with XML_FALSE makes XML_Parse return an error, which Read
  // tells from malformed XML by looking at refusal() first.
  void Refuse(std::string reason) {
    if (!refusal_.empty()) return;
    refusal_ = std::move(reason);
    XML_StopParser(parser_.get(), XML_FALSE);
  }

  XmlVisitor& visitor_;
  const std::string& part_;
  std::unique_ptr<XML_ParserStruct, Free> parser_;
  std::string text_;
  std::string refusal_;
  bool moved_ = false;
};

}  // namespace

std::string_view XmlAttributes::Value(std::string_view localName) const {
  // Names and values alternate, hence steps of two; the null name ends the list.
  for (const char** pair = pairs_; pair && pair[0]; pair += 2)
    if (Local(pair[0]) == localName) return pair[1];
  return {};
}

XmlPackage::XmlPackage(const DocumentLimits& limits, TextOut& out)
    : limits_(limits), out_(out), xmlRoom_(limits.maxXmlBytes) {}

std::string XmlPackage::Open(const std::string& path) {
  const ZipStatus status = archive_.Open(path);
  if (!status.ok()) return "it is not a package that can be read (" + status.Describe() + ")";
  const uint64_t count = archive_.MemberCount();
  for (uint64_t index = 0; index < count; ++index) {
    MemberInfo info;
    // Members that cannot be described are left out of the index, so Read later reports them as
    // missing.
    if (!archive_.Describe(index, &info).ok() || info.directory) continue;
    // A name stored twice keeps its first member.
    if (members_.emplace(info.name, info).second) names_.push_back(info.name);
  }
  return {};
}

std::string XmlPackage::Read(const std::string& part, XmlVisitor& visitor) {
  const auto found = members_.find(part);
  if (found == members_.end()) return "its part " + part + " is missing";
  const MemberInfo& member = found->second;
  if (member.encrypted) return "its parts are encrypted";
  MemberStream stream;
  const ZipStatus opened = archive_.OpenMember(member, "", &stream);
  if (!opened.ok()) return "its part " + part + " cannot be read (" + opened.Describe() + ")";

  Parse parse(visitor, part);
  if (!parse.parser()) return "its part " + part + " cannot be read (no memory for its XML reader)";
  std::string chunk(kChunk, '\0');
  uint64_t fed = 0;
  uint64_t lastMoved = 0;
  // Meeting the text cap ends the loop with an empty reason: a cut text is a success, not a
  // failure.
  while (!out_.Full()) {
    if (out_.OutOfTime()) return "reading its text took longer than the time allowed";
    const int64_t got = stream.Read(chunk.data(), chunk.size());
    if (got < 0) return "its part " + part + " cannot be read (" + stream.Status().Describe() + ")";
    // Tested before the subtraction so that the unsigned allowance cannot wrap.
    if (static_cast<uint64_t>(got) > xmlRoom_)
      return "its XML is larger than " + std::to_string(limits_.maxXmlBytes >> 20) + " MB when unpacked";
    xmlRoom_ -= static_cast<uint64_t>(got);
    fed += static_cast<uint64_t>(got);
    // An empty read is still fed to expat as the final call, which is how an element left open at
    // the end is found.
    const bool last = got == 0;
    if (XML_Parse(parse.parser(), chunk.data(), static_cast<int>(got), last) != XML_STATUS_OK) {
      if (!parse.refusal().empty()) return parse.refusal();
      return "its part " + part + " is not well-formed XML (" +
             XML_ErrorString(XML_GetErrorCode(parse.parser())) + ")";
    }
    if (last) {
      parse.FlushText();
      return parse.refusal();
    }
    // Expat holds a token whole until it ends: bytes fed since its last
    // event are one tag (or comment, or declaration) being gathered.
    if (parse.Moved()) lastMoved = fed;
    // The count runs from the end of the chunk that brought the last event. With full 64 KiB
    // chunks, 256 without an event make exactly 16 MiB and pass; the 257th is refused.
    if (fed - lastMoved > kXmlTagBytes)
      return "its part " + part + " holds a tag larger than " + std::to_string(kXmlTagBytes >> 20) + " MB";
  }
  return {};
}

}  // namespace gleaner
