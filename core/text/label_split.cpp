// The directory label's split after the last separator that fits.
#include "core/text/label_split.h"

namespace gleaner {
namespace {

qsizetype CharLength(const QString& text, qsizetype at) {
  return at + 1 < text.size() && text[at].isHighSurrogate() && text[at + 1].isLowSurrogate() ? 2
                                                                                             : 1;
}

}  // namespace

LabelLines SplitDirectoryText(const QString& text, int labelWidth,
                              const std::function<int(const QString&)>& widthOf) {
  if (text.isEmpty() || widthOf(text) <= labelWidth) return {text, {}};
  // The prefix never takes the last character, so the second line is never
  // empty once a split was needed.
  qsizetype end = 0;
  while (end < text.size()) {
    end += CharLength(text, end);
    if (widthOf(text.left(end)) >= labelWidth - 2) break;
    if (end >= text.size() || end + CharLength(text, end) >= text.size()) break;
  }
  // The character that stopped the prefix may have been the '/' itself and
  // pushed it past the label: the split then goes one folder further up.
  qsizetype slash = text.lastIndexOf(QLatin1Char('/'), end - 1);
  while (slash > 0 && widthOf(text.left(slash + 1)) > labelWidth) {
    slash = text.lastIndexOf(QLatin1Char('/'), slash - 1);
  }
  const qsizetype cut = slash >= 0 ? slash + 1 : end;
  return {text.left(cut), text.mid(cut)};
}

}  // namespace gleaner
