// The main window at any size from the compact layout's up: the lists grow
// (or shrink, down to their least height) and
// share the height as the split bar says, the file list's Directory column
// takes the extra width (the match list's text fills its view), the bottom
// panel and the status line stay at the bottom. Past the base size the
// folder tree in the bottom panel grows too, the panel with it, and the
// controls right of the tree make room.
#include <QEvent>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <algorithm>

#include "core/settings/window_state.h"
#include "platform/widgets/DirectoryListBox.h"
#include "platform/widgets/DriveComboBox.h"
#include "platform/widgets/ListView.h"
#include "platform/widgets/SplitBar.h"
#include "ui/main/Mainform.h"

namespace gleaner {
namespace {

constexpr int kLeastColumn = 40;

// COLUMN takes what the window gained or lost in width.
void WidenColumn(TListView* list, int column, int delta) {
  list->setColumnWidth(column, std::max(kLeastColumn, list->columnWidth(column) + delta));
}

}  // namespace

void TfrmMain::BuildSplitBar() {
  splLists = new TSplitBar(Client);
  splLists->setObjectName(QStringLiteral("splLists"));
  splLists->setAccessibleName(QStringLiteral("Split between the file list and the match list"));
  splLists->setAccessibleDescription(
      QStringLiteral("Drag, or press the Up and Down arrows, to give one list more room."));
  connect(splLists, &TSplitBar::Pressed, this, [this] { splitAtPress_ = split_; });
  connect(splLists, &TSplitBar::Dragged, this, [this](int delta) {
    SetSplit(MovedSplit(LayOutLists(baseLayout_, ListsClient(), splitAtPress_), delta));
  });
  connect(splLists, &TSplitBar::Stepped, this, [this](int delta) {
    SetSplit(MovedSplit(LayOutLists(baseLayout_, ListsClient(), split_), delta));
  });
  Client->installEventFilter(this);
}

void TfrmMain::CaptureBaseLayout() {
  ListsLayout base;
  base.client = Client->size();
  base.files = lstFiles1->geometry();
  base.label = lblMatches->geometry();
  base.lines = lstLines1->geometry();
  base.bottom = pnlBottom->geometry();
  base.status = pnlStatus->geometry();
  base.split = SplitBarIn(base);
  baseLayout_ = base;
  split_ = {base.files.height(), base.lines.height()};
  columnsFittedTo_ = base.client.width();
  treeBase_ = Dir1->geometry();
  driveBase_ = Drive1->geometry();
  splLists->setGeometry(base.split);
  // The minimum: the compact layout's size (half a laptop's screen holds
  // it), or wider when the bottom panel's controls reach further; below the
  // base size the lists give up their height first.
  int controlsRight = 0;
  for (const QWidget* control : pnlBottom->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    controlsRight = std::max(controlsRight, pnlBottom->x() + control->geometry().right() + 1);
  }
  Client->setMinimumSize(CompactClientSize()
                             .expandedTo({controlsRight, 0})
                             .boundedTo(base.client)
                             .expandedTo(LeastClient(base)));
}

void TfrmMain::SetSplit(ListsSplit split) {
  split_ = split;
  LayOutClient();
}

StripLayout TfrmMain::StripFor(QSize client) const {
  return LayOutStrip(treeBase_, driveBase_, baseLayout_.client, client);
}

QSize TfrmMain::ListsClient() const { return Client->size() - QSize(0, StripFor(Client->size()).taller); }

void TfrmMain::LayOutClient() {
  if (baseLayout_.client.isEmpty()) return;  // still being built
  const StripLayout strip = StripFor(Client->size());
  const ListsLayout layout = LayOutLists(baseLayout_, ListsClient(), split_);
  lstFiles1->setGeometry(layout.files);
  lblMatches->move(layout.label.topLeft());
  splLists->setGeometry(layout.split);
  lstLines1->setGeometry(layout.lines);
  pnlBottom->setGeometry(layout.bottom.adjusted(0, 0, 0, strip.taller));
  pnlStatus->setGeometry(layout.status.translated(0, strip.taller));
  // By what the shift changed, not to stored places: the Stop button takes
  // the Search button's place while a search runs.
  if (strip.shift != stripShift_) {
    const int treeRight = Dir1->geometry().right();
    for (QWidget* control : pnlBottom->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      if (control->x() > treeRight) control->move(control->x() + strip.shift - stripShift_, control->y());
    }
    stripShift_ = strip.shift;
  }
  Dir1->setGeometry(strip.tree);
  Drive1->setGeometry(strip.drive);
  const int widthDelta = layout.client.width() - columnsFittedTo_;
  if (widthDelta != 0) {
    WidenColumn(lstFiles1, kFileListSlackColumn, widthDelta);
    columnsFittedTo_ = layout.client.width();
  }
}

bool TfrmMain::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Client && event->type() == QEvent::Resize) LayOutClient();
  return QMainWindow::eventFilter(watched, event);
}

}  // namespace gleaner
