#include "platform/zip/member_name.h"

namespace gleaner {
namespace {

bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// TEXT cut to at most LENGTH bytes without splitting a UTF-8 sequence.
std::string CutAtCharacter(const std::string& text, size_t length) {
  if (text.size() <= length) return text;
  while (length > 0 && IsContinuationByte(text[length])) --length;
  return text.substr(0, length);
}

}  // namespace

std::optional<std::string> SafeMemberFileName(std::string_view storedName) {
  const size_t cut = storedName.find_last_of("/\\");
  const std::string_view last =
      cut == std::string_view::npos ? storedName : storedName.substr(cut + 1);
  if (last.empty() || last == "." || last == "..") return std::nullopt;
  return std::string(last);
}

std::string NumberedMemberName(const std::string& name, unsigned n, size_t maxBytes) {
  const std::string number = " (" + std::to_string(n) + ")";
  if (maxBytes <= number.size()) return number.substr(1);
  // A leading dot starts a hidden name, not an extension.
  const size_t dot = name.rfind('.');
  const bool hasExtension = dot != std::string::npos && dot > 0;
  const std::string extension = hasExtension ? name.substr(dot) : std::string();
  // An extension with no room beside the number is cut with the rest; the
  // number always stays, so the names for two numbers never agree.
  if (number.size() + extension.size() >= maxBytes) {
    return CutAtCharacter(name, maxBytes - number.size()) + number;
  }
  const std::string stem = name.substr(0, name.size() - extension.size());
  return CutAtCharacter(stem, maxBytes - number.size() - extension.size()) + number + extension;
}

std::string NameKey(std::string_view name) {
  std::string key(name);
  for (char& c : key) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return key;
}

}  // namespace gleaner
