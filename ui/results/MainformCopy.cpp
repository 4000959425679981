// Copying results out of the window and starting the editor at a match:
// Ctrl+C and "Copy" on the file list put the selected rows' paths on the
// clipboard, one per line; on the match list the selected lines in grep's
// form, PATH:LINE:TEXT. The match list's popup also offers "Edit at this
// line", which starts the editor at the line and its first match.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QMenu>

#include "core/results/match_column.h"
#include "core/search/row_texts.h"
#include "platform/widgets/ListView.h"
#include "ui/main/Mainform.h"
#include "ui/results/MatchRows.h"

namespace gleaner {
namespace {

QAction* ListCommand(QMenu* menu, TListView* list, const char* name, const QString& caption,
                     const QKeySequence& shortcut = {}) {
  QAction* item = menu->addAction(caption);
  item->setObjectName(QString::fromLatin1(name));
  if (!shortcut.isEmpty()) {
    item->setShortcut(shortcut);
    // Each list copies its own rows: the key belongs to the list with the focus.
    item->setShortcutContext(Qt::WidgetShortcut);
    list->addAction(item);
  }
  return item;
}

QString Title(const QStringList& rowTexts) { return PathToText(RowTitle(RowFromTexts(rowTexts))); }

}  // namespace

void TfrmMain::BuildCopyAndLineCommands() {
  lstFiles1->SetSeveralSelectable();
  lstLines1->SetSeveralSelectable();
  mnuFilesPopup->addSeparator();
  CopyFiles1 = ListCommand(mnuFilesPopup, lstFiles1, "CopyFiles1", QStringLiteral("&Copy"), QKeySequence::Copy);

  mnuLinesPopup = new QMenu(this);
  mnuLinesPopup->setObjectName(QStringLiteral("mnuLinesPopup"));
  EditAtLine1 = ListCommand(mnuLinesPopup, lstLines1, "EditAtLine1", QStringLiteral("Edit at &this line"));
  CopyLines1 = ListCommand(mnuLinesPopup, lstLines1, "CopyLines1", QStringLiteral("&Copy"), QKeySequence::Copy);
  lstLines1->setContextMenuPolicy(Qt::CustomContextMenu);

  connect(CopyFiles1, &QAction::triggered, this, &TfrmMain::CopyFiles1Click);
  connect(CopyLines1, &QAction::triggered, this, &TfrmMain::CopyLines1Click);
  connect(EditAtLine1, &QAction::triggered, this, &TfrmMain::EditAtLine1Click);
  connect(lstLines1, &QWidget::customContextMenuRequested, this, [this](const QPoint& position) {
    // "Edit at this line" needs a numbered line of a text file.
    const int row = lstLines1->SelectedRow();
    EditAtLine1->setEnabled(row >= 0 && !lstLines1->Text(row, 0).isEmpty());
    mnuLinesPopup->popup(lstLines1->viewport()->mapToGlobal(position));
  });
}

void TfrmMain::CopyFiles1Click() {
  QStringList paths;
  for (int row : lstFiles1->SelectedRows()) paths << Title(lstFiles1->Row(row));
  if (paths.isEmpty()) return;
  QApplication::clipboard()->setText(paths.join(QLatin1Char('\n')) + QLatin1Char('\n'));
}

void TfrmMain::CopyLines1Click() {
  if (matchListSource_.isEmpty()) return;
  const QString path = Title(matchListSource_);
  QStringList lines;
  for (int row : lstLines1->SelectedRows()) {
    if (lstLines1->Row(row).value(kLineKindCell) == kSeparatorKind) continue;
    const QString number = lstLines1->Text(row, 0);
    // A binary file's lines have no number: PATH:TEXT, as grep -o would.
    lines << (number.isEmpty() ? path + QLatin1Char(':') + lstLines1->Text(row, 1)
                               : path + QLatin1Char(':') + number + QLatin1Char(':') + lstLines1->Text(row, 1));
  }
  if (lines.isEmpty()) return;
  QApplication::clipboard()->setText(lines.join(QLatin1Char('\n')) + QLatin1Char('\n'));
}

void TfrmMain::EditAtLine1Click() {
  const int row = lstLines1->SelectedRow();
  if (row < 0 || matchListSource_.isEmpty()) return;
  bool isNumber = false;
  const int64_t line = lstLines1->Text(row, 0).toLongLong(&isNumber);
  if (!isNumber || line < 1) return;
  const int64_t column = FirstMatchColumn(TextToPath(lstLines1->Text(row, 1)), ListPattern, chkCase->isChecked());
  EditRowAt(RowFromTexts(matchListSource_), line, column);
}

}  // namespace gleaner
