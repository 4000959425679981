#include "platform/report/ReportPager.h"

#include <sys/stat.h>

#include <QFile>
#include <QFontInfo>
#include <QPrinter>
#include <algorithm>

namespace gleaner {
namespace {

constexpr double kMmPerInch = 25.4;
constexpr int kTabWidth = 8;
// The least room between a text that fits itself and the next field.
constexpr double kFieldGapMm = 1.0;

// One printed line: labels never wrap, and a control character would print
// as a box or not at all.
QString PrintableLine(const QString& text) {
  bool plain = true;
  for (QChar c : text) plain = plain && c.unicode() >= 0x20;
  if (plain) return text;
  QString line;
  line.reserve(text.size() + kTabWidth);
  for (QChar c : text) {
    if (c == QLatin1Char('\t')) {
      line += QString(kTabWidth - line.size() % kTabWidth, QLatin1Char(' '));
    } else {
      line += c.unicode() < 0x20 ? QLatin1Char(' ') : c;
    }
  }
  return line;
}

QString PrinterName(const QPrinter& printer) {
  return printer.printerName().isEmpty() ? QStringLiteral("(default)") : printer.printerName();
}

bool PrintsToFile(const QPrinter& printer) {
  return printer.outputFormat() == QPrinter::PdfFormat || !printer.outputFileName().isEmpty();
}

}  // namespace

ReportPager::ReportPager(QPrinter& printer, const ReportPage& page, const TReportBand* header,
                         std::vector<PlacedField>* placed)
    : printer_(printer), page_(page), header_(header), placed_(placed) {}

ReportPager::~ReportPager() { RestoreFileName(); }

void ReportPager::RestoreFileName() {
  if (!target_.isEmpty()) printer_.setOutputFileName(target_);
  target_.clear();
}

QString ReportPager::Begin() {
  printer_.setPageSize(QPageSize(page_.size));
  printer_.setPageOrientation(page_.orientation);
  // The report keeps its own margins; the printer's would come on top.
  printer_.setFullPage(true);
  printer_.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
  printer_.setCopyCount(1);
  paperMm_ = printer_.pageLayout().fullRect(QPageLayout::Millimeter).size();

  if (PrintsToFile(printer_)) {
    const QString file = printer_.outputFileName();
    if (file.isEmpty()) {
      return QStringLiteral("No printer is installed and no file was named to print to.");
    }
    // The document is written beside the named file and takes its place
    // only once whole: a cancelled or failed job leaves whatever the name
    // pointed at as it was, and a FIFO or device there is refused in words
    // instead of blocking the window or being written through.
    const QString refused = QString::fromStdString(beside_.Begin(QFile::encodeName(file).toStdString()));
    if (!refused.isEmpty()) return refused;
    target_ = file;
    printer_.setOutputFileName(QFile::decodeName(beside_.TempPath().c_str()));
  }
  if (!painter_.begin(&printer_)) {
    if (PrintsToFile(printer_)) {
      RestoreFileName();
      beside_.Discard();
      return QStringLiteral("The file \"%1\" cannot be written.").arg(printer_.outputFileName());
    }
    return QStringLiteral("The printer \"%1\" cannot start the print job.").arg(PrinterName(printer_));
  }
  pxPerMm_ = printer_.resolution() / kMmPerInch;
  pages_ = 1;
  StartPage();
  return {};
}

void ReportPager::StartPage() {
  y_ = page_.margins.top();
  if (header_ != nullptr) PlaceOnPage(*header_);
}

void ReportPager::Place(const TReportBand& band) {
  const double bottom = paperMm_.height() - page_.margins.bottom();
  const double firstBandTop = page_.margins.top() + (header_ != nullptr ? HeightOf(*header_) : 0);
  // On a page that holds nothing but its header, a new page would not help.
  if (y_ + HeightOf(band) > bottom && y_ > firstBandTop) {
    printer_.newPage();
    ++pages_;
    StartPage();
  }
  PlaceOnPage(band);
}

void ReportPager::PlaceOnPage(const TReportBand& band) {
  const QRectF bandRect(page_.margins.left(), y_, BandWidth(), HeightOf(band));
  for (const auto& field : band.Fields()) {
    PlaceField(*field, band, bandRect, RoomToTheRight(band, *field, bandRect.width()), ShiftOf(band, *field));
  }
  y_ += bandRect.height();
}

double ReportPager::BandWidth() const { return paperMm_.width() - page_.margins.left() - page_.margins.right(); }

double ReportPager::ShiftOf(const TReportBand& band, const TReportField& field) {
  // The lines a wrapping field adds push the fields under it down.
  double shift = 0;
  for (const auto& other : band.Fields()) {
    if (!other->Wraps || other.get() == &field || other->Place().top >= field.Place().top) continue;
    const double lines = static_cast<double>(LinesOf(band, *other, BandWidth()).size());
    shift += (lines - 1) * Facts(*other).metrics.height() / pxPerMm_;
  }
  return shift;
}

double ReportPager::HeightOf(const TReportBand& band) {
  // The heights are laid out for the design's font; a bigger print font
  // would print each row over the next, so the band grows to hold its text,
  // all of its lines when it wraps.
  double height = band.Height();
  for (const auto& field : band.Fields()) {
    const double lines = field->Wraps ? static_cast<double>(LinesOf(band, *field, BandWidth()).size()) : 1;
    const double lineHeight = Facts(*field).metrics.height() / pxPerMm_;
    height = std::max(height + (field->Wraps ? (lines - 1) * lineHeight : 0),
                      field->Place().top + ShiftOf(band, *field) + lines * lineHeight);
  }
  return height;
}

QStringList ReportPager::LinesOf(const TReportBand& band, const TReportField& field, double bandWidth) {
  const QString text = PrintableLine(field.TextOnPage(pages_));
  if (!field.Wraps) return {text};
  return Wrapped(Facts(field).metrics, text, std::max(RoomToTheRight(band, field, bandWidth), 1.0));
}

QStringList ReportPager::Wrapped(const QFontMetricsF& metrics, const QString& text, double widthMm) const {
  QStringList lines;
  QString rest = text;
  while (Advance(metrics, rest) > widthMm) {
    QString piece = Cut(metrics, rest, widthMm);
    const qsizetype blank = piece.lastIndexOf(QLatin1Char(' '));
    const qsizetype slash = piece.lastIndexOf(QLatin1Char('/'));
    const qsizetype after = std::max(blank, slash);
    if (after > 0) piece = piece.left(after + 1);
    if (piece.isEmpty()) piece = rest.left(rest.at(0).isHighSurrogate() ? 2 : 1);  // always onward
    lines << piece;
    rest = rest.mid(piece.size());
  }
  lines << rest;
  return lines;
}

double ReportPager::LeftEdge(const TReportField& field) {
  const FieldPlace& place = field.Place();
  if (place.align != Qt::AlignRight || place.width > 0) return place.left;
  const QString text = PrintableLine(field.TextOnPage(pages_));
  return place.left - std::min(Advance(Facts(field).metrics, text), place.left);
}

double ReportPager::RoomToTheRight(const TReportBand& band, const TReportField& field,
                                   double bandWidth) {
  const FieldPlace& place = field.Place();
  double room = bandWidth - place.left;
  if (place.width > 0 || place.align == Qt::AlignRight) return room;
  // A long text that fits itself (the header names a whole folder) would
  // print over the next field on its line, the page number: it stops a
  // little short of that field instead.
  const double height = Facts(field).metrics.height() / pxPerMm_;
  for (const auto& other : band.Fields()) {
    const FieldPlace& next = other->Place();
    if (other.get() == &field || next.left <= place.left) continue;
    const double otherHeight = Facts(*other).metrics.height() / pxPerMm_;
    const bool sameLine = next.top < place.top + height && place.top < next.top + otherHeight;
    if (!sameLine || other->TextOnPage(pages_).isEmpty()) continue;
    const double edge = LeftEdge(*other);
    if (edge > place.left) room = std::min(room, edge - kFieldGapMm - place.left);
  }
  return room;
}

const ReportPager::FontFacts& ReportPager::Facts(const TReportField& field) {
  auto found = fonts_.find(&field);
  if (found == fonts_.end()) {
    found = fonts_.emplace(&field, FontFacts{QFontMetricsF(field.Font(), &printer_),
                                             QFontInfo(field.Font()).family()}).first;
  }
  return found->second;
}

double ReportPager::Advance(const QFontMetricsF& metrics, const QString& text) const {
  return metrics.horizontalAdvance(text) / pxPerMm_;
}

QString ReportPager::Cut(const QFontMetricsF& metrics, const QString& text, double widthMm) const {
  if (Advance(metrics, text) <= widthMm) return text;
  qsizetype fits = 0;
  qsizetype tooLong = text.size();
  while (tooLong - fits > 1) {  // the longest start that fits
    const qsizetype middle = (fits + tooLong) / 2;
    if (Advance(metrics, text.left(middle)) <= widthMm) {
      fits = middle;
    } else {
      tooLong = middle;
    }
  }
  if (fits > 0 && text.at(fits - 1).isHighSurrogate()) --fits;
  return text.left(fits);
}

void ReportPager::PlaceField(const TReportField& field, const TReportBand& band,
                             const QRectF& bandRect, double roomToTheRight, double shift) {
  const FontFacts& facts = Facts(field);
  const FieldPlace& place = field.Place();
  const bool right = place.align == Qt::AlignRight;
  const bool fits = place.width <= 0;
  // Fixed: the box as laid out, even where it reaches into the right margin.
  // Fitting its text: as wide as the room to the next field or the band's
  // right edge, or for a right-aligned one to the band's left edge.
  double boxLeft = place.left;
  double room = fits ? (right ? place.left : roomToTheRight) : place.width;
  if (fits && right) boxLeft = 0;
  room = std::max(room, 0.0);

  const double height = facts.metrics.height() / pxPerMm_;
  const QStringList lines = LinesOf(band, field, bandRect.width());
  for (qsizetype line = 0; line < lines.size(); ++line) {
    const QString text = Cut(facts.metrics, lines[line], room);
    const double advance = Advance(facts.metrics, text);
    const double textLeft = right ? boxLeft + room - advance : boxLeft;
    const double top = bandRect.top() + place.top + shift + static_cast<double>(line) * height;
    QRectF box(bandRect.left() + boxLeft, top, fits ? advance : room, height);
    if (fits) box.moveLeft(bandRect.left() + textLeft);
    const QRectF textRect(bandRect.left() + textLeft, top, advance, height);

    if (!text.isEmpty()) {
      painter_.setFont(field.Font());
      painter_.drawText(QPointF(textRect.left() * pxPerMm_, textRect.top() * pxPerMm_ + facts.metrics.ascent()),
                        text);
    }
    if (placed_ == nullptr) continue;
    placed_->push_back(PlacedField{pages_, band.Name(), bandRect, box, textRect, field.Name(), text,
                                  place.align, field.Bold(), facts.family, field.Font().pointSizeF()});
  }
}

QString ReportPager::End() {
  painter_.end();
  fonts_.clear();
  const bool toFile = !target_.isEmpty();
  RestoreFileName();
  if (printer_.printerState() == QPrinter::Error) {
    beside_.Discard();
    return QStringLiteral("The printer \"%1\" reported an error while printing.").arg(PrinterName(printer_));
  }
  if (toFile) {
    struct stat written {};
    if (fstat(beside_.Fd(), &written) != 0 || written.st_size == 0) {
      beside_.Discard();
      return QStringLiteral("The file \"%1\" could not be written.").arg(printer_.outputFileName());
    }
    return QString::fromStdString(beside_.Commit());
  }
  return {};
}

void ReportPager::Abort() {
  printer_.abort();
  if (painter_.isActive()) painter_.end();
  fonts_.clear();
  RestoreFileName();
  // A half-written document is no use to anyone: only the job's own file
  // goes, never what the chosen name points at.
  beside_.Discard();
}

}  // namespace gleaner
