/*
 * Reads XML parts out of a zip archive and turns them into visitor calls. Open comes first, as it
 * fills the map in which Read looks parts up. Read is a pull loop: when the parser runs dry,
 * another chunk is unpacked and fed in, otherwise the token goes to the visitor. The allowance for
 * unpacked XML belongs to the object, so parts read one after another draw on the same amount.
 */
#include "platform/documents/xml_package.h"

#include <QXmlStreamReader>

namespace gleaner {

namespace {

constexpr size_t kChunk = 64 * 1024;

std::string Tell(QXmlStreamReader& reader, const std::string& part) {
  return "its part " + part + " is not well-formed XML (" + reader.errorString().toStdString() + ")";
}

}  // namespace

void WriteText(TextOut& out, QStringView text) {
  if (!text.isEmpty()) out.Text(text.toUtf8().toStdString());
}

XmlPackage::XmlPackage(const DocumentLimits& limits, TextOut& out)
    : limits_(limits), out_(out), xmlRoom_(limits.maxXmlBytes) {}

std::string XmlPackage::Open(const std::string& path) {
  const ZipStatus status = archive_.Open(path);
  if (!status.ok()) return "it is not a package that can be read (" + status.Describe() + ")";
  const uint64_t count = archive_.MemberCount();
  for (uint64_t index = 0; index < count; ++index) {
    MemberInfo info;
    // A folder or a member that cannot be described is passed over without failing the whole
    // package.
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

  QXmlStreamReader reader;
  // Entities are refused at the DTD; this is a second fence for any the
  // reader would still meet.
  reader.setEntityExpansionLimit(0);
  std::string chunk(kChunk, '\0');
  bool ended = false;
  // A full writer leaves the loop for the empty return at the end: text cut at its cap counts as
  // success.
  while (!out_.Full()) {
    const QXmlStreamReader::TokenType token = reader.readNext();
    if (token == QXmlStreamReader::Invalid) {
      // Running out of input in mid-document is how the parser asks for more data; any other error
      // is final.
      if (reader.error() != QXmlStreamReader::PrematureEndOfDocumentError) return Tell(reader, part);
      if (ended) return Tell(reader, part);
      if (out_.OutOfTime()) return "reading its text took longer than the time allowed";
      const int64_t got = stream.Read(chunk.data(), chunk.size());
      if (got < 0) return "its part " + part + " cannot be read (" + stream.Status().Describe() + ")";
      // The parser gets one more turn after the last byte. If it still wants input then, the
      // document is incomplete and the check of ended above reports it.
      if (got == 0) {
        ended = true;
        continue;
      }
      // Checked before the chunk is parsed: with 100 bytes left, a chunk of 100 passes and leaves
      // 0, while one of 101 is refused.
      if (static_cast<uint64_t>(got) > xmlRoom_)
        return "its XML is larger than " + std::to_string(limits_.maxXmlBytes >> 20) + " MB when unpacked";
      xmlRoom_ -= static_cast<uint64_t>(got);
      reader.addData(QByteArray(chunk.data(), static_cast<qsizetype>(got)));
      continue;
    }
    switch (token) {
      // A DTD comes before the root element, so this refusal happens before the visitor has seen
      // any element.
      case QXmlStreamReader::DTD:
        if (!reader.entityDeclarations().isEmpty() || !reader.notationDeclarations().isEmpty())
          return "its part " + part + " declares entities, which are not expanded";
        break;
      case QXmlStreamReader::EntityReference:
        return "its part " + part + " refers to an entity, which is not expanded";
      case QXmlStreamReader::StartElement:
        visitor.Start(reader.name(), reader.attributes());
        break;
      case QXmlStreamReader::EndElement:
        visitor.End(reader.name());
        break;
      case QXmlStreamReader::Characters:
        visitor.Text(reader.text());
        break;
      case QXmlStreamReader::EndDocument:
        return {};
      default:
        break;
    }
  }
  return {};
}

}  // namespace gleaner
