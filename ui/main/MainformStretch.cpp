// The main window at any size from the compact layout's up: the lists grow
// (or shrink, down to their least height) and
// share the height as the split bar says, the file list's Directory column
// takes the extra width (the match list's text fills its view), the bottom
// panel and the status line stay at the bottom. Past the base size the
// folder tree in the bottom panel grows too, the panel with it, and the
// controls right of the tree make room. While the search text's note
// shows, the panel grows down by its row and the lists give that up.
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
#include "ui/search/HyphenNote.h"

namespace gleaner {
namespace {

constexpr int kLeastColumn = 40;
constexpr int kNoteRightGap = 4;  // between the note and the panel's frame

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
  // it), or wider when the bottom panel's controls reach further (a wide
  // font), and tall enough for the lists' least beside the note's row;
  // below the base size the lists give up their height first.
  Client->setMinimumSize(LeastClientSize());
}

QSize TfrmMain::LeastClientSize() const {
  const ListsLayout& base = baseLayout_;
  const int holdsControls =
      PanelControlsRight() + pnlBottom->lineWidth() + base.client.width() - base.bottom.width();
  return CompactClientSize()
      .boundedTo(base.client)
      .expandedTo({holdsControls, 0})
      .expandedTo(LeastClient(base) + QSize(0, HyphenNoteLineRow(lblHyphenNote)));
}

void TfrmMain::SetSplit(ListsSplit split) {
  split_ = split;
  LayOutClient();
}

StripLayout TfrmMain::StripFor(QSize client) const {
  return LayOutStrip(treeBase_, driveBase_, baseLayout_.client, client);
}

int TfrmMain::NoteRowFor(QSize client) const {
  // The note's row runs from the field's column to the panel's right edge.
  const int panelWidth = baseLayout_.bottom.width() + client.width() - baseLayout_.client.width();
  return HyphenNoteRow(lblHyphenNote, NoteRoomFrom(panelWidth));
}

int TfrmMain::NoteRoomFrom(int panelWidth) const {
  return panelWidth - cboSearch->x() - 2 * pnlBottom->lineWidth() - kNoteRightGap;
}

QSize TfrmMain::ListsClient() const {
  return Client->size() - QSize(0, StripFor(Client->size()).taller + NoteRowFor(Client->size()));
}

void TfrmMain::LayOutClient() {
  if (baseLayout_.client.isEmpty()) return;  // still being built
  const StripLayout strip = StripFor(Client->size());
  const int noteRow = NoteRowFor(Client->size());
  const ListsLayout layout = LayOutLists(baseLayout_, ListsClient(), split_);
  lstFiles1->setGeometry(layout.files);
  lblMatches->move(layout.label.topLeft());
  splLists->setGeometry(layout.split);
  lstLines1->setGeometry(layout.lines);
  // The note's row, while it shows, is the panel's last: the panel grows
  // down by it over what the lists gave up.
  const QRect panel = layout.bottom.adjusted(0, 0, 0, strip.taller + noteRow);
  pnlBottom->setGeometry(panel);
  pnlStatus->setGeometry(layout.status.translated(0, strip.taller + noteRow));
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
  if (noteRow > 0) {
    const int rowTop = layout.bottom.height() + strip.taller - 2 * pnlBottom->lineWidth();
    PlaceHyphenNote(lblHyphenNote, {cboSearch->x(), rowTop}, NoteRoomFrom(panel.width()));
  }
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
