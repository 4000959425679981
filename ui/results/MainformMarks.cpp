// The match list's marks: the stretches of each listed line that match,
// drawn in the viewer's highlight colour; the heading saying when the
// MaxMatches limit cut a file's lines short.
#include <QLabel>
#include <QLocale>

#include "core/results/viewer_text.h"
#include "platform/widgets/ListView.h"
#include "platform/widgets/MarkedTextDelegate.h"
#include "ui/main/Mainform.h"
#include "ui/viewer/ViewerColors.h"

namespace gleaner {
namespace {

// Below this a colour on the list's background is hard to tell from text;
// the marks are then bold instead.
constexpr double kLeastMarkContrast = 3.0;
constexpr int kMostMarksPerLine = 1000;

QString Local(std::string_view bytes) {
  return QString::fromLocal8Bit(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

// The byte offsets of the matches turned into character positions of the
// shown (decoded) text.
TextMarks MarksOf(const MatchLine& line, const MatchListRequest& request) {
  TextMarks marks;
  if (line.Context) return marks;
  const std::string_view text = line.Text;
  for (const BinaryMatch& match : FindBinaryMatches(text, request.pattern, request.caseSensitive,
                                                    kMostMarksPerLine, request.maxMatchLen)) {
    const auto start = static_cast<size_t>(match.offset);
    const int from = static_cast<int>(Local(text.substr(0, start)).size());
    const int length = static_cast<int>(Local(text.substr(start, static_cast<size_t>(match.length))).size());
    marks.emplace_back(from, length);
  }
  return marks;
}

}  // namespace

void TfrmMain::BuildMatchMarks() {
  matchMarks_ = new MarkedTextDelegate(1, lstLines1);
  lstLines1->setItemDelegateForColumn(1, matchMarks_);
}

void TfrmMain::MarkMatchLines(const std::vector<MatchLine>& lines, const MatchListRequest& request) {
  std::vector<TextMarks> rows;
  rows.reserve(lines.size());
  for (const MatchLine& line : lines) rows.push_back(MarksOf(line, request));
  matchMarks_->SetMarks(std::move(rows));
  QColor color = ColorsForViewer(settings, lstLines1->palette()).high;
  if (ContrastRatio(color, lstLines1->palette().color(QPalette::Base)) < kLeastMarkContrast) color = QColor();
  matchMarks_->SetMarkColor(color);
}

QString TfrmMain::CutNote(const std::vector<MatchLine>& lines, int64_t rowMatches) const {
  int64_t listed = 0;
  for (const MatchLine& line : lines) listed += line.Context ? 0 : 1;
  if (listed < settings.MaxMatches || rowMatches <= listed) return {};
  QLocale locale = QLocale::system();
  locale.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
  return QStringLiteral(" \u2014 first %1 of %2").arg(locale.toString(listed), locale.toString(rowMatches));
}

}  // namespace gleaner
