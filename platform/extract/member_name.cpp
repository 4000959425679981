#include "platform/extract/member_name.h"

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

std::string FitMemberName(const std::string& name, size_t maxBytes) {
  if (name.size() <= maxBytes) return name;
  const size_t dot = name.rfind('.');
  const size_t extension = dot != std::string::npos && dot > 0 ? name.size() - dot : 0;
  // An extension that would leave little of the name is cut with the rest.
  if (extension == 0 || extension > maxBytes / 2) return CutAtCharacter(name, maxBytes);
  return CutAtCharacter(name.substr(0, dot), maxBytes - extension) + name.substr(dot);
}

void MemberNames::Reserve(const std::string& name) { reserved_.insert(NameKey(FitMemberName(name))); }

std::string MemberNames::Take(const std::string& name, const std::function<bool(const std::string&)>& held,
                              std::string* why) {
  const std::string fitted = FitMemberName(name);
  why->clear();
  if (taken_.insert(NameKey(fitted)).second) {
    if (fitted != name) *why = "its name is longer than a file name may be";
    return fitted;
  }
  // Counting on from the number the name's last collision took, not from
  // 2 again: an archive of many members of one name would otherwise try
  // every number handed out before at each of them.
  unsigned& next = nextNumber_.try_emplace(NameKey(fitted), 2).first->second;
  for (unsigned n = next;; ++n) {
    std::string numbered = NumberedMemberName(name, n);
    const std::string key = NameKey(numbered);
    if (reserved_.count(key) != 0 || taken_.count(key) != 0 || held(numbered)) continue;
    taken_.insert(key);
    next = n + 1;
    *why = "an earlier member has its name";
    return numbered;
  }
}

std::string NameKey(std::string_view name) {
  std::string key(name);
  for (char& c : key) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return key;
}

}  // namespace gleaner
