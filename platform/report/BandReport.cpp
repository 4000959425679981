/*
 * Drives a report as two nested loops that pull records: a detail record is requested and placed,
 * then its sub-detail lines, before the next detail request. The same band objects serve all
 * records, so callbacks refill their fields before ReportPager places them. Once begun, the job
 * finishes through the pager's End or, on Cancel, its Abort.
 */
#include "platform/report/BandReport.h"

#include "platform/report/ReportPager.h"
#include "platform/report/ReportProgress.h"

namespace gleaner {
namespace {

// Asks NEEDDATA for one record with the flag preset to PRESET; no callback
// means no records.
bool Ask(const NeedData& needData, bool preset) {
  if (!needData) return false;
  bool moreData = preset;
  needData(moreData);
  return moreData;
}

}  // namespace

TBandReport::TBandReport(const QString& name, QObject* parent) : QObject(parent) {
  setObjectName(name);
}

TBandReport::~TBandReport() = default;

TReportBand* TBandReport::SetPageHeader(const QString& name, double height) {
  // Setting the band again destroys the earlier one and its fields, so pointers to them dangle.
  header_ = std::make_unique<TReportBand>(name, BandKind::PageHeader, height);
  return header_.get();
}

TReportBand* TBandReport::SetDetail(const QString& name, double height) {
  detail_ = std::make_unique<TReportBand>(name, BandKind::Detail, height);
  return detail_.get();
}

TReportBand* TBandReport::SetSubDetail(const QString& name, double height) {
  subDetail_ = std::make_unique<TReportBand>(name, BandKind::SubDetail, height);
  return subDetail_.get();
}

std::vector<TReportField*> TBandReport::Fields() const {
  std::vector<TReportField*> fields;
  for (const TReportBand* band : {header_.get(), detail_.get(), subDetail_.get()}) {
    if (band == nullptr) continue;
    for (const auto& field : band->Fields()) fields.push_back(field.get());
  }
  return fields;
}

// Of fields sharing a name, the first in band order wins: header, detail, sub-detail.
TReportField* TBandReport::Field(const QString& name) const {
  for (TReportField* field : Fields()) {
    if (field->Name() == name) return field;
  }
  return nullptr;
}

ReportOutcome TBandReport::Print(QPrinter& printer, QWidget* progressOwner) {
  ReportOutcome outcome;
  if (detail_ == nullptr) return outcome;
  // The first record decides whether there is a report at all, so an empty
  // one neither opens the printer nor writes a file.
  bool more = Ask(needData_, true);
  if (!more && !PrintIfEmpty) return outcome;

  ReportPager pager(printer, Page, header_.get(), RecordPlacement ? &outcome.placed : nullptr);
  outcome.error = pager.Begin();
  if (!outcome.error.isEmpty()) {
    outcome.placed.clear();
    return outcome;
  }
  ReportProgress progress(progressOwner, ExpectedRecords);
  // Shows the current counts before testing for Cancel, ahead of each band.
  const auto cancelled = [&] {
    progress.Show(pager.Pages(), outcome.records);
    return progress.Cancelled();
  };
  bool stopped = false;
  while (more && !(stopped = cancelled())) {
    pager.Place(*detail_);
    ++outcome.records;
    if (subDetail_ != nullptr) {
      // Two lines take three requests, preset true, false, false, the last answered false. A
      // callback that leaves the flag alone gives one line.
      for (bool line = Ask(subNeedData_, true); line && !(stopped = cancelled());
           line = Ask(subNeedData_, false)) {
        pager.Place(*subDetail_);
      }
    }
    // A Cancel among the lines ends only the inner loop; leaving here avoids requesting another
    // record.
    if (stopped) break;
    more = Ask(needData_, false);
  }
  // Asks again because a Cancel during the last record is not seen by the loop, which tests `more`
  // first.
  outcome.cancelled = stopped || progress.Cancelled();
  if (outcome.cancelled) {
    pager.Abort();
    outcome.placed.clear();
    return outcome;
  }
  outcome.error = pager.End();
  outcome.pages = pager.Pages();
  return outcome;
}

}  // namespace gleaner
