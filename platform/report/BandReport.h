// TBandReport: a report of bands printed straight to a printer, without a
// preview. A page-header band opens every page; a detail band prints once
// per record and, after each, a sub-detail band once per record of its own.
// Records come from need-data callbacks, asked one at a time: the flag they
// get is preset to true for the first request of the report (detail) or of
// one detail record's sub-detail, and to false for every later request; a
// callback fills the fields and may leave the flag as preset. The report
// ends at the first detail request answered false.
//
// Contract: positions are millimetres; bands go down the page from the top
// margin, each as tall as laid out or as its tallest field's text, and one
// that does not fit above the bottom margin starts a new page, headed by
// the page header. A field that fits its text never runs
// past its band's right edge (the page less its side margins) nor into the
// next field on its line; a field of fixed width keeps its width. With PrintIfEmpty off, a report
// whose first request brings no record prints nothing at all, not even an
// empty page. A progress window with Cancel is shown while printing; Cancel
// ends the job at once and leaves no partial output file. Print returns the
// outcome, with every field as placed when RecordPlacement is set, so the
// layout can be checked without reading paper (off, a long report keeps
// nothing per page once printed).
//
// Failure: a printer that cannot start the job, or a file that cannot be
// written, gives an outcome with the reason in `error` and no pages; the
// report says nothing to the user itself. Exceptions from the callbacks are
// not caught. User-interface thread only.
#pragma once

#include <QMarginsF>
#include <QObject>
#include <QPageLayout>
#include <QPageSize>
#include <QRectF>
#include <functional>
#include <memory>
#include <vector>

#include "platform/report/ReportBand.h"

class QPrinter;
class QWidget;

namespace gleaner {

struct ReportPage {
  QPageSize::PageSizeId size = QPageSize::Letter;
  QPageLayout::Orientation orientation = QPageLayout::Portrait;
  QMarginsF margins;  // mm: left, top, right, bottom
};

// One field as printed: on which page, in which band, and where, in mm from
// the paper's top-left corner: the band's rectangle, the field's (its fixed
// box, or its text's extent when it fits its text) and the printed text's.
struct PlacedField {
  int page = 0;
  QString band;
  QRectF bandRect;
  QRectF fieldRect;
  QRectF textRect;
  QString field;
  QString text;  // as printed, cut to fit
  Qt::AlignmentFlag align = Qt::AlignLeft;
  bool bold = false;
  QString family;  // the face actually used
  double pointSize = 0;
};

struct ReportOutcome {
  int pages = 0;
  int records = 0;  // detail records printed
  bool cancelled = false;
  QString error;  // empty when the job went through
  std::vector<PlacedField> placed;
};

using NeedData = std::function<void(bool& moreData)>;

class TBandReport : public QObject {
  Q_OBJECT
 public:
  explicit TBandReport(const QString& name, QObject* parent = nullptr);
  ~TBandReport() override;

  ReportPage Page;
  bool PrintIfEmpty = false;
  // Detail records expected, for the progress bar; 0 when unknown.
  int ExpectedRecords = 0;
  // Keep every field as placed in the outcome, for checks of the layout.
  bool RecordPlacement = false;

  TReportBand* SetPageHeader(const QString& name, double height);
  TReportBand* SetDetail(const QString& name, double height);
  TReportBand* SetSubDetail(const QString& name, double height);
  TReportBand* PageHeader() const { return header_.get(); }
  TReportBand* Detail() const { return detail_.get(); }
  TReportBand* SubDetail() const { return subDetail_.get(); }

  void SetNeedData(NeedData needData) { needData_ = std::move(needData); }
  void SetSubDetailNeedData(NeedData needData) { subNeedData_ = std::move(needData); }

  // Every field of every band, in band order, and one by name.
  std::vector<TReportField*> Fields() const;
  TReportField* Field(const QString& name) const;

  // Prints on PRINTER; the progress window is owned by PROGRESSOWNER.
  ReportOutcome Print(QPrinter& printer, QWidget* progressOwner = nullptr);

 private:
  std::unique_ptr<TReportBand> header_;
  std::unique_ptr<TReportBand> detail_;
  std::unique_ptr<TReportBand> subDetail_;
  NeedData needData_;
  NeedData subNeedData_;
};

}  // namespace gleaner
