// Documents for the document tests: a PDF written by Qt's own PDF writer,
// and the PDF reader's faults made to order for documents named for them
// (module/pdf_reader.cpp: "crash..." aborts the reader, "hang..." never
// finishes a page).
#pragma once

#include <cstdlib>

#include <QFont>
#include <QPainter>
#include <QPdfWriter>

#include <string>

#include "ui/qt_main.h"

namespace gleaner::doctest {

// Set before any reader starts: the readers take the program's environment.
inline const bool kReaderFaults = setenv("GLEANER_PDF_READER_FAULTS", "1", 1) == 0;

// A PDF written by Qt: a two-cell table on page one, text beyond ASCII on
// page two, an empty page three.
inline void WritePdf(const std::string& path) {
  testing::TestApplication();
  QPdfWriter writer(QString::fromStdString(path));
  writer.setResolution(72);
  QPainter painter(&writer);
  QFont font("DejaVu Sans");
  font.setPointSize(12);
  painter.setFont(font);
  painter.drawText(50, 100, "Region");
  painter.drawText(300, 100, "Total");
  painter.drawText(50, 130, "North");
  painter.drawText(300, 130, "1234");
  writer.newPage();
  painter.drawText(50, 100, QString::fromUtf8("Zürich Ωμέγα"));
  writer.newPage();
  painter.end();
}

}  // namespace gleaner::doctest
