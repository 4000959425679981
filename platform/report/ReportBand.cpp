#include "platform/report/ReportBand.h"

#include "platform/widgets/Fonts.h"

namespace gleaner {
namespace {

constexpr int kDefaultPointSize = 10;

}  // namespace

TReportField::TReportField(QString name, FieldKind kind, FieldPlace place, bool bold)
    : name_(std::move(name)), kind_(kind), place_(place) {
  SetFont(QStringLiteral("Arial"), kDefaultPointSize);
  font_.setBold(bold);
}

QString TReportField::TextOnPage(int page) const {
  if (kind_ == FieldKind::PageNumber) return QStringLiteral("Page ") + QString::number(page);
  return text_;
}

void TReportField::SetFont(const QString& family, int pointSize) {
  const bool bold = font_.bold();
  // The faces and their fallbacks are the windows' own; only the size is
  // given in points here.
  font_ = NamedFont(family, 13);
  font_.setPointSize(pointSize > 0 ? pointSize : kDefaultPointSize);
  font_.setBold(bold);
  // File names are not prose: "fi" must print (and read back) as two
  // letters. Any letter spacing turns ligatures off; a quarter of a screen
  // pixel is the least the text engine still keeps at 1200 dots per inch
  // (0.07 mm a letter).
  font_.setLetterSpacing(QFont::AbsoluteSpacing, 0.25);
}

TReportBand::TReportBand(QString name, BandKind kind, double height)
    : name_(std::move(name)), kind_(kind), height_(height) {}

TReportField* TReportBand::AddLabel(const QString& name, FieldPlace place, bool bold,
                                    const QString& text) {
  fields_.push_back(std::make_unique<TReportField>(name, FieldKind::Label, place, bold));
  fields_.back()->SetText(text);
  return fields_.back().get();
}

TReportField* TReportBand::AddPageNumber(const QString& name, FieldPlace place, bool bold) {
  fields_.push_back(std::make_unique<TReportField>(name, FieldKind::PageNumber, place, bold));
  return fields_.back().get();
}

TReportField* TReportBand::Field(const QString& name) const {
  for (const auto& field : fields_) {
    if (field->Name() == name) return field.get();
  }
  return nullptr;
}

}  // namespace gleaner
