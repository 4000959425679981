/*
 * Fills a dialog once from a list of files and their reasons, one row per file in the order given.
 * All of it happens in the constructor: the list gets its rows, the reason label is tied to the
 * list's selection, and then the first row is selected. From then on a change of selection updates
 * the label, and the Close button accepts the dialog.
 */
#include "ui/search/NotSearched.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/search/row_texts.h"
#include "platform/widgets/Fonts.h"
#include "platform/widgets/ListView.h"

namespace gleaner {

TfrmNotSearched::TfrmNotSearched(QWidget* owner, const std::vector<NotSearchedFile>& files)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                         Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("frmNotSearched"));
  setWindowTitle(QStringLiteral("Files Not Searched"));
  setAccessibleName(QStringLiteral("Files Not Searched"));
  setAccessibleDescription(QStringLiteral("The files the last search could not read, and why"));
  setFont(DesignFont(13));
  resize(720, 360);

  lblCount = new QLabel(this);
  lblCount->setObjectName(QStringLiteral("lblCount"));
  lblCount->setText(files.size() == 1
                        ? QStringLiteral("1 file could not be read by the last search:")
                        : QStringLiteral("%1 files could not be read by the last search:").arg(files.size()));

  lstNotSearched = new TListView(this);
  lstNotSearched->setObjectName(QStringLiteral("lstNotSearched"));
  lstNotSearched->SetColumns({QStringLiteral("File"), QStringLiteral("Reason")});
  lstNotSearched->setColumnWidth(0, 440);
  lstNotSearched->setColumnWidth(1, 240);
  lstNotSearched->horizontalHeader()->setStretchLastSection(true);
  // Cutting in the middle keeps both the start of a long path and its file name in view.
  lstNotSearched->setTextElideMode(Qt::ElideMiddle);
  lstNotSearched->setAccessibleName(QStringLiteral("Files not searched"));
  lstNotSearched->setAccessibleDescription(
      QStringLiteral("Each file the last search could not read, with the reason"));
  std::vector<QStringList> rows;
  rows.reserve(files.size());
  for (const NotSearchedFile& file : files) {
    // The path is converted by PathToText, while the reason is decoded as UTF-8. The reason has to
    // stay in column 1, where the selection handler below reads it.
    rows.push_back({PathToText(file.path), QString::fromStdString(file.reason)});
  }
  lstNotSearched->SetRows(std::move(rows));

  lblReason = new QLabel(this);
  lblReason->setObjectName(QStringLiteral("lblReason"));
  lblReason->setWordWrap(true);
  // Without this the label would guess the format, and a reason that looks like markup would not
  // be shown as written.
  lblReason->setTextFormat(Qt::PlainText);
  lblReason->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  lblReason->setAccessibleName(QStringLiteral("Reason"));
  lblReason->setAccessibleDescription(QStringLiteral("Why the selected file was not searched, whole"));
  // Connected before SelectRow(0) below, so that the first selection already fills the label. A
  // row below 0 means that nothing is selected, and the label is emptied.
  connect(lstNotSearched->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
    const int row = lstNotSearched->SelectedRow();
    lblReason->setText(row < 0 ? QString() : lstNotSearched->Text(row, 1));
  });
  lstNotSearched->SelectRow(0);

  cmdClose = new QPushButton(QStringLiteral("&Close"), this);
  cmdClose->setObjectName(QStringLiteral("cmdClose"));
  cmdClose->setAccessibleName(QStringLiteral("Close"));
  cmdClose->setAccessibleDescription(QStringLiteral("Closes this list"));
  connect(cmdClose, &QPushButton::clicked, this, &QDialog::accept);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(lblCount);
  layout->addWidget(lstNotSearched, 1);
  layout->addWidget(lblReason);
  layout->addWidget(cmdClose, 0, Qt::AlignRight);
}

}  // namespace gleaner
