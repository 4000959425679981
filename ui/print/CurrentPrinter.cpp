#include "ui/print/CurrentPrinter.h"

#include <QDir>
#include <QFileDialog>
#include <QPrinter>

#include "platform/widgets/FileDialogLabels.h"

namespace gleaner {
namespace {

PrintFileNameHandler& Handler() {
  static PrintFileNameHandler handler;
  return handler;
}

}  // namespace

QPrinter& CurrentPrinter() {
  static QPrinter printer(QPrinter::HighResolution);
  return printer;
}

bool NeedsOutputFile(const QPrinter& printer) {
  return printer.outputFormat() == QPrinter::PdfFormat && printer.outputFileName().isEmpty();
}

QString AskPrintFileName(QWidget* owner) {
  // A set handler answers in place of the dialog, and its result is returned unchanged, empty
  // included.
  if (Handler()) return Handler()(owner);
  QFileDialog dialog(owner, QStringLiteral("Print to File"), QDir::homePath(),
                     QStringLiteral("PDF files (*.pdf)"));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setDefaultSuffix(QStringLiteral("pdf"));
  LabelFileDialogBoxes(dialog);
  dialog.setAccessibleName(QStringLiteral("Print to File"));
  dialog.setAccessibleDescription(
      QStringLiteral("No printer is installed: the report is written to this PDF file."));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().front();
}

PrintFileNameHandler SetPrintFileNameHandler(PrintFileNameHandler handler) {
  // A moved-from std::function is left in an unspecified state, so the assignment below must
  // follow before Handler() is tested again.
  PrintFileNameHandler previous = std::move(Handler());
  Handler() = std::move(handler);
  return previous;
}

}  // namespace gleaner
