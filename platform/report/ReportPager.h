// The paper side of a band report: starts the print job, puts bands down
// the page, opens a new page (with its page header) when a band does not
// fit, paints each field and records where it went.
//
// Contract: millimetres in, device pixels only inside. A field's text is
// printed on one line, or on as many as it takes for a field that wraps
// (TReportField::Wraps): a tab moves to the next multiple of eight
// characters and any other control character prints as a space. Text is
// cut, where it does not wrap, at the field's fixed width (a fixed box may reach into the right
// margin) or, for a field that fits its text, 1 mm before the next field on
// its line (one that starts further right and prints something) or else at
// the band's right edge. A band grows to hold the text of its fields in
// their fonts. A band taller than an empty page is still printed, on a page
// of its own.
//
// Failure: Begin gives the reason the job cannot start, else an empty text;
// End gives the reason the job failed while printing, else an empty text.
// Abort ends the job and leaves no partial output file behind. A document
// printed to a file is written beside it (core/files/file_beside.h) and
// takes the file's place at End only: Abort removes nothing else, and a
// FIFO, device or folder under the name is refused by Begin.
#pragma once

#include <QFontMetricsF>
#include <QPainter>
#include <QString>
#include <QStringList>
#include <map>
#include <vector>

#include "core/files/file_beside.h"
#include "platform/report/BandReport.h"

namespace gleaner {

class ReportPager {
 public:
  ReportPager(QPrinter& printer, const ReportPage& page, const TReportBand* header,
              std::vector<PlacedField>* placed);
  ~ReportPager();
  ReportPager(const ReportPager&) = delete;
  ReportPager& operator=(const ReportPager&) = delete;

  QString Begin();
  void Place(const TReportBand& band);
  QString End();
  void Abort();
  int Pages() const { return pages_; }

 private:
  struct FontFacts {
    QFontMetricsF metrics;
    QString family;
  };

  void StartPage();
  // Gives the printer back the file name the user chose.
  void RestoreFileName();
  void PlaceOnPage(const TReportBand& band);
  // SHIFT: how far the lines of wrapping fields above push FIELD down.
  void PlaceField(const TReportField& field, const TReportBand& band, const QRectF& bandRect,
                  double roomToTheRight, double shift);
  double ShiftOf(const TReportBand& band, const TReportField& field);
  double BandWidth() const;
  double HeightOf(const TReportBand& band);
  double LeftEdge(const TReportField& field);
  double RoomToTheRight(const TReportBand& band, const TReportField& field, double bandWidth);
  const FontFacts& Facts(const TReportField& field);
  double Advance(const QFontMetricsF& metrics, const QString& text) const;
  QString Cut(const QFontMetricsF& metrics, const QString& text, double widthMm) const;
  // TEXT in lines of at most WIDTHMM, each broken after the last blank or
  // "/" that fits (inside a word where none does); one line at least.
  QStringList Wrapped(const QFontMetricsF& metrics, const QString& text, double widthMm) const;
  // The lines FIELD prints on BAND's width: one, unless it wraps.
  QStringList LinesOf(const TReportBand& band, const TReportField& field, double bandWidth);

  QPrinter& printer_;
  ReportPage page_;
  const TReportBand* header_;
  std::vector<PlacedField>* placed_;  // null when no one asked for the layout
  FileBeside beside_;
  QString target_;  // the chosen file, while the printer writes beside it
  QPainter painter_;
  double pxPerMm_ = 1;
  QSizeF paperMm_;
  double y_ = 0;  // mm from the paper's top edge where the next band goes
  int pages_ = 0;
  std::map<const TReportField*, FontFacts> fonts_;
};

}  // namespace gleaner
