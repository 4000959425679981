/*
 * Builds the list of offered code page names once, on first use, and looks stored names up in it.
 * A lookup returns the list's own spelling, so "shift_jis" comes back as "Shift_JIS", while an
 * empty or unlisted name becomes the default.
 */
#include "core/encoding/legacy_encodings.h"

#include <algorithm>

namespace gleaner {
namespace {

std::vector<std::string> MakeChoices() {
  std::vector<std::string> names;
  names.emplace_back(kDefaultLegacyEncoding);
  for (int page = 1250; page <= 1258; ++page) {
    // The default, 1252, already stands first in the list, so adding it here would offer it twice.
    if (page != 1252) names.push_back("Windows-" + std::to_string(page));
  }
  // ISO-8859-12 was never published.
  for (int part = 1; part <= 16; ++part) {
    if (part != 12) names.push_back("ISO-8859-" + std::to_string(part));
  }
  for (const char* name : {"KOI8-R", "Shift_JIS", "GB18030", "Big5", "EUC-KR"}) names.emplace_back(name);
  return names;
}

bool SameName(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    return lower(x) == lower(y);
  });
}

}  // namespace

const std::vector<std::string>& LegacyEncodingChoices() {
  static const std::vector<std::string> choices = MakeChoices();
  return choices;
}

std::string KnownLegacyEncoding(std::string_view stored) {
  for (const std::string& name : LegacyEncodingChoices()) {
    if (SameName(name, stored)) return name;
  }
  return std::string(kDefaultLegacyEncoding);
}

}  // namespace gleaner
