// The keys people expect beside the menus' own: Esc stops a running search,
// Ctrl+Q quits, Enter or a double click on a file row opens it in the
// viewer. They sit on the window, not in the menus, so the menus show the
// shortcuts they were designed with.
#include <QAction>
#include <QHeaderView>

#include "core/search/searchrun.h"
#include "platform/widgets/ListView.h"
#include "ui/main/Mainform.h"

namespace gleaner {
namespace {

QAction* WindowKey(QWidget* window, const char* name, const QString& text, const QKeySequence& key) {
  auto* action = new QAction(text, window);
  action->setObjectName(QString::fromLatin1(name));
  action->setShortcut(key);
  action->setShortcutContext(Qt::WindowShortcut);
  window->addAction(action);
  return action;
}

}  // namespace

void TfrmMain::BuildKeys() {
  StopKey1 = WindowKey(this, "StopKey1", QStringLiteral("Stop the search"), Qt::Key_Escape);
  connect(StopKey1, &QAction::triggered, this, [this] {
    if (searchRun_ && searchRun_->Running()) cmdStopClick();
  });
  QuitKey1 = WindowKey(this, "QuitKey1", QStringLiteral("Quit"), Qt::CTRL | Qt::Key_Q);
  connect(QuitKey1, &QAction::triggered, this, &TfrmMain::Exit1Click);
  connect(lstFiles1, &QAbstractItemView::doubleClicked, this, [this] {
    if (lstFiles1->SelectedRow() >= 0) View1Click();
  });
}

bool TfrmMain::OpenKeyOnFileRow(int key) {
  if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
  if (lstFiles1->SelectedRow() < 0) return true;
  FillMatchList(false);
  View1Click();
  return true;
}

void TfrmMain::ShowSortIndicator(int column) {
  // The order just made: SortDirection has already turned for the next click.
  QHeaderView* header = lstFiles1->horizontalHeader();
  header->setSortIndicatorShown(true);
  header->setSortIndicator(column, globals_.SortDirection < 0 ? Qt::AscendingOrder : Qt::DescendingOrder);
}

}  // namespace gleaner
