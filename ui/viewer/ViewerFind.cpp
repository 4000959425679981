// The viewer's ways through its file besides the caret: Previous and Next
// bring a match a third of the way down the view, so the lines that lead
// to it show, and say which match it is; Ctrl+F's field finds a typed text
// (case folded) from the caret on, round to the top again.
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <algorithm>

#include "core/results/viewer_state.h"
#include "platform/widgets/BitButton.h"
#include "platform/widgets/RichEdit.h"
#include "ui/viewer/Fileview.h"

namespace gleaner {

void TfrmViewer::BuildFind() {
  lblMatchNo = new QLabel(this);
  lblMatchNo->setObjectName(QStringLiteral("lblMatchNo"));
  lblMatchNo->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  lblMatchNo->setAccessibleName(QStringLiteral("Match number"));
  lblMatchNo->setAccessibleDescription(QStringLiteral("Which match Previous Match and Next Match reached, of how many"));
  txtFind = new QLineEdit(this);
  txtFind->setObjectName(QStringLiteral("txtFind"));
  txtFind->setPlaceholderText(QStringLiteral("Find (Ctrl+F)"));
  txtFind->setClearButtonEnabled(true);
  txtFind->setAccessibleName(QStringLiteral("Find in the file"));
  txtFind->setAccessibleDescription(
      QStringLiteral("Type a text and press Enter to find it from the caret on; Enter again finds the next"));
  txtFind->setToolTip(txtFind->accessibleDescription());
  auto* findKey = new QShortcut(QKeySequence::Find, this);
  connect(findKey, &QShortcut::activated, this, [this] {
    txtFind->setFocus();
    txtFind->selectAll();
  });
  connect(txtFind, &QLineEdit::returnPressed, this, &TfrmViewer::FindNext);
  setTabOrder(cmdClose, txtFind);
}

void TfrmViewer::PlaceFind(int left, int top, int prevLeft, int right) {
  constexpr int kLabelWidth = 130;
  constexpr int kFindWidth = 200;
  constexpr int kFindHeight = 26;
  lblMatchNo->setGeometry(std::max(0, prevLeft - 8 - kLabelWidth), top, std::min(kLabelWidth, prevLeft - 8),
                          cmdPrev->height());
  txtFind->setGeometry(left, top + (cmdClose->height() - kFindHeight) / 2,
                       std::max(60, std::min(kFindWidth, right - 8 - left)), kFindHeight);
}

void TfrmViewer::ShowMatchNumber(int k) {
  const int count = TheViewerState().ViewMatchCount;
  lblMatchNo->setText(count == 0 ? QStringLiteral("no matches")
                      : k < 0    ? QStringLiteral("%1 matches").arg(count)
                                 : QStringLiteral("match %1 of %2").arg(k + 1).arg(count));
}

void TfrmViewer::ScrollToThird(int line) {
  const int first = std::max(0, line - edtFile->VisibleLineCount() / 3);
  edtFile->LineScroll(first - edtFile->FirstVisibleLine());
}

void TfrmViewer::FindNext() {
  const QString wanted = txtFind->text();
  if (wanted.isEmpty()) return;
  const QString& text = edtFile->Text();
  // From just past the caret, so Enter again finds the next one.
  const int from = edtFile->SelStart() + (edtFile->SelLength() > 0 ? 1 : 0);
  int at = text.indexOf(wanted, from, Qt::CaseInsensitive);
  if (at < 0) at = text.indexOf(wanted, 0, Qt::CaseInsensitive);
  if (at < 0) {
    lblMatchNo->setText(QStringLiteral("not found"));
    return;
  }
  edtFile->SetSelection(at, static_cast<int>(wanted.size()));
  ScrollToThird(edtFile->LineFromChar(at));
}

}  // namespace gleaner
