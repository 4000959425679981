/*
 * Settles the file name for an export. AskExportFileName leaves the whole decision to a handler if
 * one is set; otherwise it runs a modal save dialog whose file types and suffixes both come from
 * ExportFilters(). The handler is one value shared by the process, swapped by
 * SetExportFileNameHandler.
 */
#include "ui/export/ExportTarget.h"

#include <QDir>
#include <QFileDialog>
#include <QStringList>

#include "core/export/export_format.h"
#include "platform/widgets/FileDialogLabels.h"

namespace gleaner {
namespace {

ExportFileNameHandler& Handler() {
  static ExportFileNameHandler handler;
  return handler;
}

}  // namespace

QString AskExportFileName(QWidget* owner) {
  // An empty std::function tests false, so setting one brings the dialog back.
  if (Handler()) return Handler()(owner);
  QStringList filters;
  for (const ExportFilter& format : ExportFilters()) filters << QString::fromStdString(format.filter);
  QFileDialog dialog(owner, QStringLiteral("Export Results"), QDir::homePath());
  dialog.setNameFilters(filters);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setOption(QFileDialog::DontConfirmOverwrite);
  dialog.setDefaultSuffix(QStringLiteral("csv"));
  // The suffix added to a bare name follows the file type chosen.
  QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog, filters](const QString& filter) {
    // The list was filled in ExportFilters() order, so a position in it also picks the format;
    // mid(1) below drops the dot, turning ".tsv" into "tsv".
    const qsizetype index = filters.indexOf(filter);
    if (index < 0) return;
    dialog.setDefaultSuffix(QString::fromStdString(ExportFilters()[static_cast<size_t>(index)].suffix).mid(1));
  });
  LabelFileDialogBoxes(dialog);
  dialog.setAccessibleName(QStringLiteral("Export Results"));
  dialog.setAccessibleDescription(
      QStringLiteral("The file the results are written to; its type names the format."));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().front();
}

ExportFileNameHandler SetExportFileNameHandler(ExportFileNameHandler handler) {
  ExportFileNameHandler previous = std::move(Handler());
  Handler() = std::move(handler);
  return previous;
}

}  // namespace gleaner
