// Upper-casing, the ",*.ZIP" rule and the split into masks.
#include "core/search/filespec.h"

#include "core/text/textutil.h"

namespace gleaner {
namespace {

// Blanks and control characters, the bytes a typed mask is trimmed of.
bool IsTrimmed(char c) { return static_cast<unsigned char>(c) <= ' '; }

std::string Trimmed(const std::string& text) {
  size_t first = 0;
  size_t last = text.size();
  while (first < last && IsTrimmed(text[first])) ++first;
  while (last > first && IsTrimmed(text[last - 1])) --last;
  return text.substr(first, last - first);
}

}  // namespace

std::string UpperAscii(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return upper;
}

std::string SpecForWalk(const std::string& fileSpec, bool searchZip) {
  std::string spec = UpperAscii(fileSpec);
  const bool walkMeetsArchives =
      spec.find("*.*") != std::string::npos || spec.find("*.ZIP") != std::string::npos;
  if (searchZip && !walkMeetsArchives) spec += ",*.ZIP";
  return spec;
}

std::vector<std::string> MasksOf(const std::string& specText) {
  std::vector<std::string> masks;
  const int length = static_cast<int>(specText.size());
  int position = 1;
  std::string token;
  // The first mask is taken even from an empty text: every run walks once.
  do {
    NextToken(specText, ",", position, token);
    masks.push_back(Trimmed(token));
  } while (position >= 1 && position <= length);
  return masks;
}

}  // namespace gleaner
