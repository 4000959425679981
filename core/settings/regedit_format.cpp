/*
 * Reads and writes a registry store as REGEDIT4 text. ParseRegStore checks the whole input first,
 * then walks it line by line, joins continued hex lists and hands each value's data to ReadData.
 * Faults that leave the structure unclear end the parse with an empty store and an error, while
 * milder ones are kept as doubts beside the values. FormatRegStore goes the other way through
 * AppendValue, which picks a quoted or a hex form so that the parser can read the text back.
 */
#include "core/settings/regedit_format.h"

#include <algorithm>
#include <cstdint>

namespace gleaner {
namespace {

constexpr std::string_view kHeader = "REGEDIT4";
constexpr std::string_view kMachine = "HKEY_LOCAL_MACHINE\\";
// Tested after a byte and its comma are written, so lines run slightly over: a continuation line
// starts at column 2, reaches 77 after 25 bytes and ends with a backslash as 78 characters.
constexpr size_t kHexLineWidth = 76;


bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The result is a view into TEXT and lives no longer than the characters behind it.
std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The physical lines of the file, without their line ends.
class Lines {
 public:
  explicit Lines(std::string_view text) : text_(text) {}
  bool AtEnd() const { return pos_ >= text_.size(); }
  int Number() const { return number_; }
  // Number() is the line just returned, counted from 1. A line feed at the very end of the text
  // does not produce one more empty line, because AtEnd is then already true.
  std::string_view Next() {
    const size_t end = text_.find('\n', pos_);
    std::string_view line = text_.substr(pos_, end == std::string_view::npos ? end : end - pos_);
    pos_ = end == std::string_view::npos ? text_.size() : end + 1;
    ++number_;
    // One carriage return is dropped, so files with Windows line ends read the same.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
  }

 private:
  std::string_view text_;
  size_t pos_ = 0;
  int number_ = 0;
};

// Reads a quoted text at the start of TEXT; returns what follows it, or
// nothing when the quotes or escapes are wrong.
std::optional<std::string_view> ReadQuoted(std::string_view text, std::string& into) {
  if (text.empty() || text.front() != '"') return std::nullopt;
  // INTO is filled as the scan goes, so after a failure it may hold part of the text.
  into.clear();
  for (size_t i = 1; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '"') return text.substr(i + 1);
    if (c == '\\') {
      if (i + 1 >= text.size()) return std::nullopt;
      const char next = text[++i];
      // These two escapes are the ones AppendEscaped writes; a sequence such as \n is refused
      // rather than taken as a line feed.
      if (next != '\\' && next != '"') return std::nullopt;
      into += next;
    } else {
      into += c;
    }
  }
  return std::nullopt;
}

// "xx,xx,...": bytes; an empty list is no bytes.
std::optional<std::string> ReadHexBytes(std::string_view list) {
  std::string bytes;
  std::string compact;
  for (char c : list) {
    // Blanks go before the bytes are read, which also removes the indent of joined continuation
    // lines.
    if (!IsBlank(c)) compact += c;
  }
  if (compact.empty()) return bytes;
  std::string_view rest = compact;
  while (true) {
    if (rest.size() < 2) return std::nullopt;
    const int high = HexDigit(rest[0]);
    const int low = HexDigit(rest[1]);
    if (high < 0 || low < 0) return std::nullopt;
    bytes += static_cast<char>(high * 16 + low);
    rest.remove_prefix(2);
    if (rest.empty()) return bytes;
    // A comma promises another byte, so "01," is refused as cut short.
    if (rest.front() != ',' || rest.size() == 1) return std::nullopt;
    rest.remove_prefix(1);
  }
}

struct ValueParse {
  std::string name;
  RegValue value;
  std::optional<std::string> error;
};

// DATA is the text after "=", continuation lines already joined.
std::optional<std::string> ReadData(std::string_view data, RegValue& value) {
  // The returned text is an error; nothing returned means VALUE has been filled.
  if (!data.empty() && data.front() == '"') {
    std::string text;
    const auto rest = ReadQuoted(data, text);
    if (!rest) return "a quoted text is not closed or holds a wrong escape";
    if (!TrimBlanks(*rest).empty()) return "something follows a quoted text";
    value = RegValue::String(std::move(text));
    return std::nullopt;
  }
  if (data.size() >= 6 && SameText(data.substr(0, 6), "dword:")) {
    const std::string_view digits = TrimBlanks(data.substr(6));
    // Exactly eight digits fill 32 bits, so the sum below cannot overflow; "dword:0000001f" gives
    // 31.
    if (digits.size() != 8) return "an integer has not eight hex digits";
    uint32_t integer = 0;
    for (char c : digits) {
      const int digit = HexDigit(c);
      if (digit < 0) return "an integer holds a character that is not a hex digit";
      integer = integer * 16 + static_cast<uint32_t>(digit);
    }
    value = RegValue{};
    value.type = RegDataType::Integer;
    value.integer = integer;
    return std::nullopt;
  }
  if (data.size() >= 3 && SameText(data.substr(0, 3), "hex")) {
    const size_t colon = data.find(':');
    if (colon == std::string_view::npos) return "a value of unknown form";
    const std::string_view kind = data.substr(0, colon);
    std::string kindText = "hex";
    // A type is a DWORD: eight hex digits may exceed an int.
    std::optional<uint32_t> typeNumber;
    if (kind.size() > 3) {
      // The shortest typed form is "hex(1)" with 6 characters, the longest has eight digits and 4
      // + 8 + 1 = 13.
      if (kind.size() < 6 || kind[3] != '(' || kind.back() != ')' || kind.size() > 13) {
        return "a value of unknown form";
      }
      typeNumber = 0;
      for (char c : kind.substr(4, kind.size() - 5)) {
        const int digit = HexDigit(c);
        if (digit < 0) return "a value of unknown form";
        typeNumber = *typeNumber * 16 + static_cast<uint32_t>(digit);
      }
      // The digits are kept as written, so the type is saved again in the same spelling.
      kindText = "hex(" + std::string(kind.substr(4, kind.size() - 5)) + ")";
    }
    auto bytes = ReadHexBytes(data.substr(colon + 1));
    if (!bytes) return "a list of hex bytes is malformed or cut short";
    // Plain "hex" leaves typeNumber empty, which does not equal 1, so its data stays raw bytes.
    if (typeNumber == 1u) {
      // A string: its bytes up to the first zero byte.
      const size_t zero = bytes->find('\0');
      // Drops the closing zero that AppendValue adds: "hex(1):61,62,00" gives "ab".
      if (zero != std::string::npos) bytes->resize(zero);
      value = RegValue::String(std::move(*bytes));
    } else {
      value = RegValue{};
      value.type = RegDataType::Other;
      value.otherKind = kindText;
      value.otherBytes = std::move(*bytes);
    }
    return std::nullopt;
  }
  if (data == "-") return "a value is marked for deletion, which a stored file cannot hold";
  return "a value of unknown form";
}

void AppendEscaped(std::string& out, std::string_view text) {
  out += '"';
  for (char c : text) {
    if (c == '\\' || c == '"') out += '\\';
    out += c;
  }
  out += '"';
}

// Tells whether a text can stand between quotes on one line. Control characters cannot, since a
// line feed, for one, would split the value in two; bytes that are not UTF-8 would make
// ParseRegStore refuse the whole file.
bool FitsQuoted(std::string_view text) {
  if (!IsValidUtf8(text)) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x20 || byte == 0x7f) return false;
    // U+0080-U+009F are C2 80-C2 9F in UTF-8.
    if (byte == 0xc2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) < 0xa0) {
      return false;
    }
  }
  return true;
}

void AppendHex(std::string& out, std::string_view bytes) {
  static const char kDigits[] = "0123456789abcdef";
  // Counts from the last line feed, so the value's name and type prefix use up part of the first
  // line.
  size_t column = out.size() - (out.rfind('\n') == std::string::npos ? 0 : out.rfind('\n') + 1);
  for (size_t i = 0; i < bytes.size(); ++i) {
    const auto byte = static_cast<unsigned char>(bytes[i]);
    out += kDigits[byte >> 4];
    out += kDigits[byte & 15];
    column += 2;
    if (i + 1 < bytes.size()) {
      out += ',';
      ++column;
      // The break is made only when more bytes follow, so a list never ends in a backslash that
      // would pull in the next value.
      if (column >= kHexLineWidth) {
        out += "\\\n  ";
        column = 2;
      }
    }
  }
}

void AppendValue(std::string& out, const std::string& name, const RegValue& value) {
  const size_t lineStart = out.size();
  // An empty name is the key's default value, written as "@" and read back from it as an empty
  // name.
  if (name.empty()) {
    out += '@';
  } else {
    AppendEscaped(out, name);
  }
  out += '=';
  switch (value.type) {
    case RegDataType::Integer: {
      static const char kDigits[] = "0123456789abcdef";
      out += "dword:";
      // Takes four bits at a time from the top, which always gives the eight digits ReadData
      // demands.
      for (int shift = 28; shift >= 0; shift -= 4) out += kDigits[(value.integer >> shift) & 15];
      break;
    }
    case RegDataType::String: {
      const size_t before = out.size();
      if (FitsQuoted(value.text)) {
        AppendEscaped(out, value.text);
        // A quoted text cannot be continued on another line, and the parser does not accept one
        // beyond this limit. The attempt is then taken back to just after the "=" and written as
        // hex, which can be wrapped.
        if (out.size() - lineStart <= kMaxRegLineBytes) break;
        out.resize(before);
      }
      out += "hex(1):";
      AppendHex(out, value.text + std::string(1, '\0'));
      break;
    }
    case RegDataType::Other:
      out += value.otherKind;
      out += ':';
      AppendHex(out, value.otherBytes);
      break;
  }
  out += '\n';
}

}  // namespace

// Folds the letters A to Z alone, independent of the locale; other characters must match byte for
// byte. Texts of different length are unequal.
bool SameText(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    return lower(x) == lower(y);
  });
}

std::string MachineSectionName(std::string_view key) {
  return std::string(kMachine) + std::string(key);
}

// KEY is given without the machine prefix, which is added before comparing. The result points into
// this store, or is null when no section has that name.
const RegKey* RegStore::Find(std::string_view key) const {
  const std::string wanted = MachineSectionName(key);
  for (const RegSection& section : sections) {
    if (SameText(section.name, wanted)) return &section.key;
  }
  return nullptr;
}

// Like Find, but a missing section is added at the end, so it is also written last.
RegKey& RegStore::Open(std::string_view key) {
  const std::string wanted = MachineSectionName(key);
  for (RegSection& section : sections) {
    if (SameText(section.name, wanted)) return section.key;
  }
  sections.push_back({wanted, {}});
  return sections.back().key;
}

bool IsValidUtf8(std::string_view text) {
  size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    if (lead < 0x80) {
      ++i;
      continue;
    }
    int length = 0;
    uint32_t code = 0;
    // Leads C0 and C1 are left out because they could only encode ASCII in two bytes.
    if (lead >= 0xc2 && lead <= 0xdf) {
      length = 2;
      code = lead & 0x1f;
    } else if (lead >= 0xe0 && lead <= 0xef) {
      length = 3;
      code = lead & 0x0f;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
      length = 4;
      code = lead & 0x07;
    } else {
      return false;
    }
    // A sequence cut off by the end of the text is refused before its bytes are read.
    if (i + static_cast<size_t>(length) > text.size()) return false;
    for (int k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + static_cast<size_t>(k)]);
      if ((next & 0xc0) != 0x80) return false;
      code = (code << 6) | (next & 0x3f);
    }
    // Refuses codes written longer than needed, codes past U+10FFFF and surrogates: E0 80 80 gives
    // 0, below 0x800, and ED A0 80 gives U+D800.
    if ((length == 3 && code < 0x800) || (length == 4 && (code < 0x10000 || code > 0x10ffff)) ||
        (code >= 0xd800 && code <= 0xdfff)) {
      return false;
    }
    i += static_cast<size_t>(length);
  }
  return true;
}

ParsedRegStore ParseRegStore(std::string_view bytes) {
  ParsedRegStore parsed;
  auto fail = [&parsed](int line, std::string reason) {
    // Sections read so far are dropped, so a failed parse does not pass for a short store.
    parsed.store = {};
    parsed.error = RegFormatError{line, std::move(reason)};
    return parsed;
  };
  if (bytes.size() > kMaxRegFileBytes) return fail(0, "the file is larger than a store can be");
  if (bytes.empty()) return fail(0, "the file is empty");
  if (!IsValidUtf8(bytes)) return fail(0, "the file holds bytes that are not UTF-8 text");
  // The byte order mark must go before the header is compared.
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);

  Lines lines(bytes);
  // Checked line by line, so that a fault reports its line.
  auto nextLine = [&lines](std::string_view& line) {
    line = lines.Next();
    // LINE is set even when it is too long, which lets the loop below still read the value's name
    // from it.
    return line.size() <= kMaxRegLineBytes;
  };
  std::string_view line;
  if (!nextLine(line)) return fail(lines.Number(), "a line is too long");
  if (TrimBlanks(line) != kHeader) return fail(1, "the first line is not \"REGEDIT4\"");

  RegKey* current = nullptr;
  std::string currentName;
  while (!lines.AtEnd()) {
    if (!nextLine(line)) {
      // One value too long to be ours costs that value, not the file: it
      // takes its default, and the rest is read.
      std::string name;
      const std::string_view trimmed = TrimBlanks(line);
      // This leniency needs a key and a readable quoted name; an overlong key line, comment or "@"
      // value still fails the file.
      if (current == nullptr || trimmed.empty() || !ReadQuoted(trimmed, name)) {
        return fail(lines.Number(), "a line is too long");
      }
      parsed.doubts.push_back({lines.Number(),
                               "the value \"" + name + "\" is longer than a line may be (" +
                                   std::to_string(line.size()) + " bytes); it is left out and takes its default",
                               {}, {}, std::nullopt});
      continue;
    }
    const int number = lines.Number();
    const std::string_view trimmed = TrimBlanks(line);
    if (trimmed.empty() || trimmed.front() == ';') continue;
    if (trimmed.front() == '[') {
      // Also refuses "[]", so name.front() below has a character to read.
      if (trimmed.back() != ']' || trimmed.size() < 3) {
        return fail(number, "a key name is not closed by \"]\"");
      }
      const std::string_view name = trimmed.substr(1, trimmed.size() - 2);
      if (name.front() == '-') return fail(number, "a key is marked for deletion");
      RegSection* found = nullptr;
      for (RegSection& section : parsed.store.sections) {
        if (SameText(section.name, name)) found = &section;
      }
      if (found == nullptr) {
        parsed.store.sections.push_back({std::string(name), {}});
        found = &parsed.store.sections.back();
      } else {
        parsed.doubts.push_back({number, "the key [" + std::string(name) + "] is written twice; its values are joined",
                                 {}, {}, std::nullopt});
      }
      currentName = found->name;
      // Set anew at each key line, because adding a section may move the earlier ones and leave an
      // old pointer dangling.
      current = &found->key;
      continue;
    }
    if (current == nullptr) return fail(number, "a value stands before any key");

    std::string name;
    std::string_view rest;
    if (trimmed.front() == '@') {
      rest = trimmed.substr(1);
    } else {
      const auto after = ReadQuoted(trimmed, name);
      if (!after) return fail(number, "a value name is not closed or holds a wrong escape");
      rest = *after;
    }
    rest = TrimBlanks(rest);
    if (rest.empty() || rest.front() != '=') return fail(number, "a value name has no \"=\"");
    rest = TrimBlanks(rest.substr(1));

    // A copy, since joining continuation lines needs text that can grow.
    std::string data(rest);
    const bool hexForm = data.size() >= 3 && SameText(std::string_view(data).substr(0, 3), "hex");
    // "hex:01,\" followed by "  02" becomes "hex:01,02". Other forms are not joined, and errors in
    // the data are reported at the line where the value began.
    while (hexForm && !data.empty() && data.back() == '\\') {
      data.pop_back();
      if (lines.AtEnd()) return fail(number, "the file ends in the middle of a value");
      if (!nextLine(line)) return fail(lines.Number(), "a line is too long");
      data += TrimBlanks(line);
    }
    RegValue value;
    if (auto error = ReadData(data, value)) return fail(number, *error);
    // The hex form of a string was already cut at its first zero in ReadData, where that zero is
    // the normal end and raises no doubt.
    if (value.type == RegDataType::String && !data.empty() && data.front() == '"') {
      const size_t zero = value.text.find('\0');
      if (zero != std::string::npos) {
        value.text.resize(zero);
        parsed.doubts.push_back({number, "the text of \"" + name + "\" holds a NUL character; it is cut there",
                                 {}, {}, std::nullopt});
      }
    }
    // Must come before Set, while the earlier value is still there to be recorded with the doubt.
    if (const RegValue* earlier = current->Find(name)) {
      parsed.doubts.push_back({number, "the value \"" + name + "\" is written twice; the later one is used",
                               currentName, name, *earlier});
    }
    current->Set(name, std::move(value));
  }
  return parsed;
}

// Sections and values are written in the order the store holds them, with a blank line after each
// section.
std::string FormatRegStore(const RegStore& store) {
  std::string out(kHeader);
  out += "\n\n";
  for (const RegSection& section : store.sections) {
    out += '[';
    out += section.name;
    out += "]\n";
    for (const auto& [name, value] : section.key.Values()) AppendValue(out, name, value);
    out += '\n';
  }
  return out;
}

}  // namespace gleaner
