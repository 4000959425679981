// The main window's two reports, band by band and field by field: the file
// list (qrFiles) and the matches of one or all files (qrMatches). Places are
// millimetres from the band's left edge; a width of 0 fits the text, and a
// right-aligned field that fits its text keeps its right edge there.
#include "ui/main/Mainform.h"
#include "ui/print/ReportPaper.h"

namespace gleaner {
namespace {

constexpr FieldPlace Fit(double left, double top = 0) { return {left, top, 0, Qt::AlignLeft}; }
constexpr FieldPlace FitRight(double rightEdge, double top) {
  return {rightEdge, top, 0, Qt::AlignRight};
}
constexpr FieldPlace Fixed(double left, double width, Qt::AlignmentFlag align = Qt::AlignLeft) {
  return {left, 0, width, align};
}

constexpr bool kBold = true;
constexpr bool kPlain = false;

// Until a report is printed and the printer is asked, the locale's paper.
QPageSize::PageSizeId LocalePaper() { return PageSizeOf(PaperNow()); }

void BuildFileListReport(TBandReport& report) {
  report.Page.size = LocalePaper();
  report.Page.orientation = QPageLayout::Portrait;
  report.Page.margins = QMarginsF(12.7, 7.6, 7.6, 12.7);  // left, top, right, bottom
  TReportBand* header = report.SetPageHeader(QStringLiteral("QRBand2"), 18.0);
  header->AddLabel(QStringLiteral("lblPageHeaderF"), Fit(1.7), kBold)->Wraps = true;
  header->AddPageNumber(QStringLiteral("QRSysData1"), Fit(164.3), kBold);
  header->AddLabel(QStringLiteral("QRLabel1"), Fit(1.7, 10.2), kBold, QStringLiteral("File Name"));
  header->AddLabel(QStringLiteral("QRLabel2"), Fit(52.5, 10.2), kBold, QStringLiteral("Directory"));
  header->AddLabel(QStringLiteral("QRLabel3"), FitRight(132.5, 10.2), kBold, QStringLiteral("Matches"));
  header->AddLabel(QStringLiteral("QRLabel5"), Fit(134.4, 10.2), kBold, QStringLiteral("Type"));
  header->AddLabel(QStringLiteral("QRLabel6"), FitRight(161.3, 10.2), kBold, QStringLiteral("Size"));
  header->AddLabel(QStringLiteral("QRLabel7"), Fit(164.3, 10.2), kBold, QStringLiteral("Date/Time"));

  TReportBand* detail = report.SetDetail(QStringLiteral("QRBand1"), 4.7);
  detail->AddLabel(QStringLiteral("lblFileNameF"), Fixed(1.7, 49.3), kPlain);
  detail->AddLabel(QStringLiteral("lblDirectoryF"), Fixed(52.5, 62.9), kPlain);
  detail->AddLabel(QStringLiteral("lblMatchesF"), Fixed(116.8, 15.5, Qt::AlignRight), kPlain);
  detail->AddLabel(QStringLiteral("lblTypeF"), Fixed(137.2, 5.3), kPlain);
  detail->AddLabel(QStringLiteral("lblSizeF"), Fixed(143.9, 17.1, Qt::AlignRight), kPlain);
  detail->AddLabel(QStringLiteral("lblDateF"), Fixed(164.3, 34.1), kPlain);
}

void BuildMatchesReport(TBandReport& report) {
  report.Page.size = LocalePaper();
  report.Page.orientation = QPageLayout::Portrait;
  report.Page.margins = QMarginsF(12.7, 12.7, 12.7, 12.7);
  TReportBand* header = report.SetPageHeader(QStringLiteral("qrMatchHeader"), 11.2);
  header->AddLabel(QStringLiteral("lblPageHeaderM"), Fit(1.7), kBold)->Wraps = true;
  header->AddPageNumber(QStringLiteral("lblPageNoM"), Fit(164.3), kBold);

  TReportBand* file = report.SetDetail(QStringLiteral("qrMatchesFileName"), 10.2);
  file->AddLabel(QStringLiteral("lblFileNameM"), Fit(1.7, 3.4), kBold);

  TReportBand* lines = report.SetSubDetail(QStringLiteral("qrMatchesText"), 4.7);
  lines->AddLabel(QStringLiteral("lblLineNo"), Fixed(1.7, 10.6), kPlain);
  lines->AddLabel(QStringLiteral("lblTextLine"), Fit(13.5), kPlain);
}

}  // namespace

void TfrmMain::BuildReports() {
  qrFiles = new TBandReport(QStringLiteral("qrFiles"), this);
  BuildFileListReport(*qrFiles);
  qrFiles->SetNeedData([this](bool& MoreData) { qrFilesNeedData(MoreData); });

  qrMatches = new TBandReport(QStringLiteral("qrMatches"), this);
  BuildMatchesReport(*qrMatches);
  qrMatches->SetNeedData([this](bool& MoreData) { qrMatchesNeedData(MoreData); });
  qrMatches->SetSubDetailNeedData([this](bool& MoreData) { qrMatchesTextNeedData(MoreData); });
}

}  // namespace gleaner
