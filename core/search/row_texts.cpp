// Byte-exact conversion between paths and list texts.
#include "core/search/row_texts.h"

#include <QStringDecoder>

namespace gleaner {
namespace {

// Every byte below 0x80 is a valid sequence by itself, so only bytes 0x80..0xFF are ever escaped.
constexpr char32_t kEscapeBase = 0xDC00;  // lone low surrogates U+DC80..U+DCFF

// The length of the valid UTF-8 sequence at BYTES[AT], or 0 when there is
// none (overlong forms, surrogates and values beyond U+10FFFF are invalid).
size_t ValidSequenceAt(const std::string& bytes, size_t at, char32_t& codePoint) {
  const auto byte = [&](size_t index) { return static_cast<unsigned char>(bytes[index]); };
  // AT must lie inside BYTES. CODEPOINT is written only on success, so a result of 0 leaves it as
  // it was.
  const unsigned char lead = byte(at);
  if (lead < 0x80) {
    codePoint = lead;
    return 1;
  }
  size_t length = 0;
  char32_t value = 0;
  char32_t minimum = 0;
  if ((lead & 0xE0) == 0xC0) {
    length = 2, value = lead & 0x1F, minimum = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, value = lead & 0x0F, minimum = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, value = lead & 0x07, minimum = 0x10000;
  } else {
    return 0;
  }
  // A sequence cut off by the end of the string is refused here, before its missing bytes could be
  // read.
  if (at + length > bytes.size()) return 0;
  for (size_t index = 1; index < length; ++index) {
    const unsigned char next = byte(at + index);
    if ((next & 0xC0) != 0x80) return 0;
    value = (value << 6) | (next & 0x3F);
  }
  // C0 AF would give 0x2F, below the minimum 0x80. ED B2 80 would give U+DC80, the text that
  // stands for the lone byte 80, so accepting surrogates would make two byte strings share one
  // text.
  if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
  codePoint = value;
  return length;
}

// Surrogates are not refused: a lone one that is no escape comes out as three bytes.
void AppendUtf8(std::string& out, char32_t value) {
  if (value < 0x80) {
    out.push_back(static_cast<char>(value));
  } else if (value < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (value >> 6)));
    out.push_back(static_cast<char>(0x80 | (value & 0x3F)));
  } else if (value < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (value >> 12)));
    out.push_back(static_cast<char>(0x80 | ((value >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (value & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (value >> 18)));
    out.push_back(static_cast<char>(0x80 | ((value >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((value >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (value & 0x3F)));
  }
}

}  // namespace

QString PathToText(const std::string& bytes) {
  size_t valid = 0;
  // Most of the work is avoided when the whole string is valid: this pass only measures, and one
  // decoder call then converts everything.
  for (char32_t ignored = 0; valid < bytes.size();) {
    const size_t length = ValidSequenceAt(bytes, valid, ignored);
    if (length == 0) break;
    valid += length;
  }
  if (valid == bytes.size()) {
    // fromUtf8 would drop a leading byte-order mark, and with it the first
    // three bytes of a name that begins with one.
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
    return decoder(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
  }
  QString text;
  // Enough for any input: one to three bytes give one UTF-16 unit, and four give two.
  text.reserve(static_cast<qsizetype>(bytes.size()));
  for (size_t at = 0; at < bytes.size();) {
    char32_t codePoint = 0;
    const size_t length = ValidSequenceAt(bytes, at, codePoint);
    if (length == 0) {
      // Byte E9 becomes U+DCE9. Only this one byte is passed over, so in E2 41 the E2 is escaped
      // and the 41 is still read as "A".
      codePoint = kEscapeBase + static_cast<unsigned char>(bytes[at]);
      text.append(QChar(static_cast<char16_t>(codePoint)));
      ++at;
      continue;
    }
    // Not QString::fromUcs4: as a decoder it drops a byte-order mark.
    text.append(QStringView(QChar::fromUcs4(codePoint)));
    at += length;
  }
  return text;
}

std::string TextToPath(const QString& text) {
  std::string bytes;
  bytes.reserve(static_cast<size_t>(text.size()));
  for (qsizetype index = 0; index < text.size(); ++index) {
    const QChar unit = text.at(index);
    // Pairs must be tested before escapes: U+1F480 is D83D DC80, and its second unit alone would
    // read as the escape of byte 80.
    if (unit.isHighSurrogate() && index + 1 < text.size() && text.at(index + 1).isLowSurrogate()) {
      AppendUtf8(bytes, QChar::surrogateToUcs4(unit, text.at(index + 1)));
      ++index;
    } else if (unit.unicode() >= kEscapeBase + 0x80 && unit.unicode() <= kEscapeBase + 0xFF) {
      bytes.push_back(static_cast<char>(unit.unicode() - kEscapeBase));
    } else {
      AppendUtf8(bytes, unit.unicode());
    }
  }
  return bytes;
}

// The cell order is shared with Make and RowFromTexts; change all three together. Cells made by
// fromStdString do not keep invalid UTF-8 bytes.
QStringList RowTexts(const ResultRow& row) {
  return {PathToText(row.FileName),  PathToText(row.Directory),
          QString::fromStdString(row.Matches), QString::fromStdString(row.Type),
          QString::fromStdString(row.Size),    QString::fromStdString(row.DateTime),
          PathToText(row.ExtractedPath),       QString::fromStdString(row.WriteTime),
          QString::fromStdString(row.Encoding)};
}

QStringList SharedRowTexts::Make(const ResultRow& row) {
  const std::string* const bytes[kCells] = {&row.FileName, &row.Directory, &row.Matches,
                                            &row.Type,     &row.Size,      &row.DateTime,
                                            &row.ExtractedPath, &row.WriteTime, &row.Encoding};
  QStringList texts;
  texts.reserve(kCells);
  for (int cell = 0; cell < kCells; ++cell) {
    // Each cell is compared only with the row just before, so values A, B, A are converted three
    // times. Until primed_ is set the stored cells belong to no row, and even an empty cell is
    // converted.
    if (!primed_ || *bytes[cell] != lastBytes_[cell]) {
      lastBytes_[cell] = *bytes[cell];
      // As RowTexts makes each cell: paths through PathToText.
      const bool path = cell == 0 || cell == 1 || cell == 6;
      lastText_[cell] = path ? PathToText(*bytes[cell]) : QString::fromStdString(*bytes[cell]);
    }
    // QString copies share one buffer until one is changed, which is where the memory is saved.
    // Replacing lastText_ later leaves lists already returned untouched.
    texts.push_back(lastText_[cell]);
  }
  primed_ = true;
  return texts;
}

ResultRow RowFromTexts(const QStringList& texts) {
  ResultRow row;
  // Cells 0, 1 and 6 need TextToPath because they may hold escapes, which toStdString would not
  // turn back into the original bytes.
  row.FileName = TextToPath(texts.value(0));
  row.Directory = TextToPath(texts.value(1));
  row.Matches = texts.value(2).toStdString();
  row.Type = texts.value(3).toStdString();
  row.Size = texts.value(4).toStdString();
  row.DateTime = texts.value(5).toStdString();
  row.ExtractedPath = TextToPath(texts.value(6));
  row.WriteTime = texts.value(7).toStdString();
  row.Encoding = texts.value(kEncodingCell).toStdString();
  return row;
}

}  // namespace gleaner
