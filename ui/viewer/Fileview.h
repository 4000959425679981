// TfrmViewer: the file viewer. It shows one listed file with every match
// coloured and steps from match to match with Previous Match and Next
// Match. A text file is shown as stored (decoded, with its encoding in
// the caption, when it is not UTF-8) and each whole matching line is
// coloured; a binary file is shown as its display text (core/viewer_text.h)
// with each match coloured. Each mark also lies on the mark's background
// (ViewerColors.h), so it shows by more than its colour. The file is opened and read once: the text
// shown and the matches coloured come from that one reading
// (core/results/viewer_file.h). The matches are found again with the last
// run's pattern, the Case-sensitive box as it stands at opening and the
// current MaxMatches and MaxMatchLen (at most 5000 recorded).
//
// Contract: made by TfrmMain::ShowViewer for the selected result row, with
// StartMatch set before it is shown: -1 opens at the top with nothing
// selected, a text file's 1-based line number puts that line at the top
// with the caret at its start, a binary file's match-list row does the same
// for that match. Everything is prepared when the window is first shown
// (FormShow); the window frees itself when it closes. Previous and Next
// start from the caret, not from the match last visited.
//
// Failure: a text file that cannot be loaded is reported in the standard
// error box and the viewer opens empty; a binary file that cannot be read
// opens empty without a word; a file longer than MaxShownBytes shows its
// first part only, says so, and colours and steps through the matches in
// that part. An invalid pattern colours nothing.
//
// Previous and Next bring the match a third of the way down the view and
// say "match 3 of 26" beside themselves; Ctrl+F's field finds a typed text
// (ViewerFind.cpp). A text file's lines are numbered down the left
// (LineGutter.h).
#pragma once

#include <QDialog>
#include <cstdint>

#include "core/results/viewer_state.h"
#include "platform/widgets/RichEdit.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace gleaner {

class TBitBtn;
class TLineGutter;
class TRichEdit;
class TfrmMain;
struct ViewerFile;

// Files are shown up to this many bytes.
inline constexpr int64_t kViewerMaxShownBytes = int64_t{256} << 20;

// The program's one viewer state, written by each opening.
ViewerState& TheViewerState();

class TfrmViewer : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmViewer(TfrmMain* owner);

  TRichEdit* edtFile;
  TBitBtn* cmdPrev;
  TBitBtn* cmdNext;
  QPushButton* cmdClose;
  QLabel* lblMatchNo;  // "match 3 of 26"
  QLineEdit* txtFind;  // Ctrl+F
  TLineGutter* gutLines;  // line numbers beside a text file

  int32_t StartMatch = -1;
  int64_t MaxShownBytes = kViewerMaxShownBytes;

  void MoveToMatch(MatchDirection direction);

 public slots:
  void cmdPrevClick();
  void cmdNextClick();
  void cmdCloseClick();

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void FormShow();
  void FormResize(QSize client);
  void FormClose();
  // Shows FILE, with every mark coloured and recorded in the viewer state.
  void ShowFile(const ViewerFile& file);
  void SetFirstPosition();
  void BuildFind();
  void PlaceFind(int left, int top, int prevLeft, int right);
  void ShowMatchNumber(int k);  // K the match reached, -1 none yet
  void ScrollToThird(int line);
  void FindNext();

  TfrmMain* owner_;
  bool prepared_ = false;
};

}  // namespace gleaner
