// A listed name as a mask that survives the text field and the split.
#include "core/text/name_mask.h"

#include <QByteArray>
#include <QString>
#include <cstdint>

#include "regex/utf8.h"

namespace gleaner {
namespace {

// The field holds text; the run turns it back into the locale's bytes.
bool SurvivesTextField(std::string_view bytes) {
  const QByteArrayView view(bytes.data(), static_cast<qsizetype>(bytes.size()));
  return QString::fromLocal8Bit(view).toLocal8Bit() == view;
}

bool IsTrimmed(char c) { return static_cast<unsigned char>(c) <= ' '; }

}  // namespace

std::string MaskForListedName(std::string_view name) {
  size_t keptFrom = 0;
  size_t keptTo = name.size();
  while (keptFrom < keptTo && IsTrimmed(name[keptFrom])) ++keptFrom;
  while (keptTo > keptFrom && IsTrimmed(name[keptTo - 1])) --keptTo;

  std::string mask;
  mask.reserve(name.size());
  for (size_t i = 0; i < name.size();) {
    const size_t length = rx::Utf8CharLengthAt(name, i);
    const std::string_view character = name.substr(i, length);
    const bool atAnEnd = i < keptFrom || i >= keptTo;
    if (atAnEnd || character == "," || !SurvivesTextField(character)) {
      mask.push_back('?');
    } else {
      mask.append(character);
    }
    i += length;
  }
  return mask;
}

}  // namespace gleaner
