// The main window's size and the compact layout for 800 x 600 screens,
// whose size is also the least any layout of the window may be given.
#include <QFrame>
#include <QLabel>
#include <QLayout>
#include <QMenuBar>
#include <algorithm>

#include "platform/widgets/ListView.h"
#include "ui/main/Mainform.h"

namespace gleaner {
namespace {

constexpr QSize kCompactOuterSize{800, 575};
constexpr int kCompactStatusHeight = 32;
constexpr int kCompactPanelWidth = 792;

void SetColumnWidths(TListView* list, std::initializer_list<int> widths) {
  int column = 0;
  for (int width : widths) list->setColumnWidth(column++, width);
}

void SetTopHeightWidth(QWidget* widget, int top, int height, int width) {
  widget->setGeometry(widget->x(), top, width, height);
}

}  // namespace

bool WantsCompactLayout(QSize screen) { return screen.width() == 800 || screen.height() == 600; }

void TfrmMain::SetClientSize(QSize client) {
  // The window's own layout takes the menu bar plus this client area, the
  // least the window can have; the user may make it larger.
  Client->setMinimumSize(client);
  Client->resize(client);
  adjustSize();
}

QSize TfrmMain::CompactClientSize() const {
  // The compact sizes are the window's outer ones: take off the frame the
  // system draws (none is known yet before the first showing) and the menu.
  const QSize frame = frameGeometry().size() - geometry().size();
  const int menuHeight = menuBar()->sizeHint().height();
  return {kCompactOuterSize.width() - frame.width(), kCompactOuterSize.height() - frame.height() - menuHeight};
}

int TfrmMain::PanelControlsRight() const {
  int right = 0;
  for (const QWidget* control : pnlBottom->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (control != lblHyphenNote) right = std::max(right, control->geometry().right() + 1);
  }
  // Where it stands in the base layout: a large window moved it right with
  // everything right of the folder tree.
  return right - stripShift_;
}

void TfrmMain::ApplyCompactLayout() {
  // A font wider than the design's can need more than the compact panel:
  // the layout widens by what it lacks, so its least size holds every control.
  const int lack = std::max(0, PanelControlsRight() + pnlBottom->lineWidth() - kCompactPanelWidth);
  compactLack_ = lack;
  compactToPlace_ = true;
  SetClientSize(CompactClientSize() + QSize(lack, 0));
  move(0, 0);

  SetTopHeightWidth(lstFiles1, lstFiles1->y(), 140, 790 + lack);
  SetColumnWidths(lstFiles1, {216, 265, 60, 43, 70, 112});
  lblMatches->move(lblMatches->x(), 146);
  SetTopHeightWidth(lstLines1, 166, 140, 790 + lack);
  lstLines1->setColumnWidth(0, 45);  // the text takes the rest of the view
  SetTopHeightWidth(pnlBottom, 309, pnlBottom->height(), kCompactPanelWidth + lack);
  pnlStatus->resize(pnlStatus->width(), kCompactStatusHeight);
}

void TfrmMain::FollowFrame() {
  const QRect outer = frameGeometry(), inner = geometry();
  const QMargins frame(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                       outer.bottom() - inner.bottom());
  if (frame == knownFrame_ || baseLayout_.client.isEmpty()) return;
  knownFrame_ = frame;
  // A window manager's frame is known only once the window shows: the least
  // size, and the compact layout's outer size and place, take it off now,
  // so the window is no wider than the screen and its title is on it.
  Client->setMinimumSize(LeastClientSize());
  if (compactToPlace_ && windowState() == Qt::WindowNoState) {
    compactToPlace_ = false;
    layout()->activate();  // the window's own least follows the client's before the resize
    resize(size() - Client->size() + CompactClientSize() + QSize(compactLack_, 0));
    move(0, 0);
  }
}

void TfrmMain::PlaceStatusPanel() {
  pnlStatus->setGeometry(0, Client->height() - pnlStatus->height(), Client->width(),
                         pnlStatus->height());
}

}  // namespace gleaner
