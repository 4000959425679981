// The parts a band report is made of: fields (a label's text or the page
// number) placed in millimetres on a band, and bands of a fixed height.
//
// Contract: a field's place is measured from its band's top-left corner. A
// field of width 0 is as wide as its text; a right-aligned field of width 0
// keeps its right edge at `left` and grows to the left. A field of fixed
// width never grows: text that does not fit is cut at the last character
// that fits. A page-number field prints "Page " and the page number. Fonts
// are sizes in points (paper has no pixels); setting a field's font keeps
// whether it is bold. A band is as tall as laid out unless a field's text,
// in the font it has, reaches below that: then the band grows to hold it.
//
// Failure: none; an unknown field name gives null. Plain objects, owned by
// their band, the band by its report; user-interface thread only.
#pragma once

#include <QFont>
#include <QString>
#include <memory>
#include <vector>

namespace gleaner {

enum class FieldKind { Label, PageNumber };

struct FieldPlace {
  double left = 0;   // mm; for a right-aligned field of width 0, its right edge
  double top = 0;    // mm
  double width = 0;  // mm; 0 is as wide as the text
  Qt::AlignmentFlag align = Qt::AlignLeft;  // AlignLeft or AlignRight
};

class TReportField {
 public:
  TReportField(QString name, FieldKind kind, FieldPlace place, bool bold);

  const QString& Name() const { return name_; }
  FieldKind Kind() const { return kind_; }
  const FieldPlace& Place() const { return place_; }
  bool Bold() const { return font_.bold(); }

  // Fields with tag 1 take the print font; the report itself never reads it.
  int Tag = 1;
  // A field that fits its text and wraps prints a text longer than its
  // room on as many lines as it takes, and its band grows to hold them.
  bool Wraps = false;

  void SetText(const QString& text) { text_ = text; }
  const QString& Text() const { return text_; }
  // The text as printed on page PAGE.
  QString TextOnPage(int page) const;

  // FAMILY at POINTSIZE; a face that is not installed falls back to a
  // sans-serif face of similar build.
  void SetFont(const QString& family, int pointSize);
  const QFont& Font() const { return font_; }

 private:
  QString name_;
  FieldKind kind_;
  FieldPlace place_;
  QString text_;
  QFont font_;
};

enum class BandKind { PageHeader, Detail, SubDetail };

class TReportBand {
 public:
  TReportBand(QString name, BandKind kind, double height);

  const QString& Name() const { return name_; }
  BandKind Kind() const { return kind_; }
  double Height() const { return height_; }  // mm

  TReportField* AddLabel(const QString& name, FieldPlace place, bool bold,
                         const QString& text = {});
  TReportField* AddPageNumber(const QString& name, FieldPlace place, bool bold);
  TReportField* Field(const QString& name) const;
  const std::vector<std::unique_ptr<TReportField>>& Fields() const { return fields_; }

 private:
  QString name_;
  BandKind kind_;
  double height_;
  std::vector<std::unique_ptr<TReportField>> fields_;
};

}  // namespace gleaner
