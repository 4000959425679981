// The viewer opened from the real main window on files a test writes and
// searches: the modal viewer is examined while it is open and then closed,
// and the coloured lines and positions are read back from its text box.
#pragma once

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "core/results/viewer_state.h"
#include "platform/widgets/RichEdit.h"
#include "test_search_fixture.h"
#include "ui/viewer/Fileview.h"

namespace gleaner::testing {

inline const QColor kRed(255, 0, 0);

// COUNT lines "line N plain", those numbered in MATCHING (from 1) "line N
// has the needle".
inline std::string NumberedLines(int count, const std::vector<int>& matching) {
  std::string text;
  for (int line = 1; line <= count; ++line) {
    const bool match = std::find(matching.begin(), matching.end(), line) != matching.end();
    text += "line " + std::to_string(line) + (match ? " has the needle" : " plain") + "\n";
  }
  return text;
}

class ViewerWindowTest : public SearchWindowTest {
 protected:
  // Boxes are recorded as before, and whether the busy cursor was on when
  // each came.
  ViewerWindowTest() {
    previous_ = SetMessageBoxHandler([this](const MessageBoxRequest& request) {
      busyAtBox.push_back(QApplication::overrideCursor() != nullptr);
      boxes.boxes.push_back(request);
      return BoxAnswer::Ok;
    });
  }
  ~ViewerWindowTest() override { SetMessageBoxHandler(std::move(previous_)); }

  std::vector<bool> busyAtBox;

  // Runs OPEN (which should open the modal viewer), then INSPECT on the
  // viewer while it is open, then closes it. Returns false when no viewer
  // opened. The viewer is gone once this returns.
  bool WhileOpen(const std::function<void()>& open, const std::function<void(TfrmViewer&)>& inspect) {
    bool opened = false;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, [&] {
      TfrmViewer* viewer = frm->findChild<TfrmViewer*>();
      if (viewer == nullptr) return;
      opened = true;
      inspect(*viewer);
      viewer->close();
    });
    timer.start(0);
    open();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(frm->findChild<TfrmViewer*>(), nullptr) << "the viewer is freed when it closes";
    return opened;
  }

  bool View(const std::function<void(TfrmViewer&)>& inspect) {
    return WhileOpen([this] { frm->View1Click(); }, inspect);
  }

  // Selects the row whose File Name is NAME.
  void SelectFile(const std::string& name) {
    for (int row = 0; row < frm->lstFiles1->RowCount(); ++row) {
      if (frm->lstFiles1->Text(row, 0) == QString::fromStdString(name)) {
        frm->lstFiles1->SelectRow(row);
        return;
      }
    }
    ADD_FAILURE() << name << " is not listed";
  }

  // The lines of the box whose characters are all in the high colour.
  static std::vector<int> ColouredLines(const TRichEdit& box, const QColor& color = kRed) {
    std::vector<int> lines;
    for (int line = 0; line < box.LineCount(); ++line) {
      const int start = box.LineIndex(line);
      const int length = box.LineLength(start);
      if (length == 0) continue;
      bool all = true;
      for (int offset = start; offset < start + length && all; ++offset) all = box.ColorAt(offset) == color;
      if (all) lines.push_back(line);
    }
    return lines;
  }

  // The runs "offset:length" of the box's characters alike in LOOK, of
  // those it gives a valid colour.
  static std::vector<std::string> RunsOf(const TRichEdit& box, const std::function<QColor(int)>& look) {
    std::vector<std::string> runs;
    const int length = static_cast<int>(box.Text().size());
    for (int offset = 0; offset < length;) {
      const QColor first = look(offset);
      if (!first.isValid()) {
        ++offset;
        continue;
      }
      int end = offset;
      while (end < length && look(end) == first) ++end;
      runs.push_back(std::to_string(offset) + ":" + std::to_string(end - offset));
      offset = end;
    }
    return runs;
  }

  // The box's characters in the high colour.
  static std::vector<std::string> ColouredRuns(const TRichEdit& box, const QColor& color = kRed) {
    return RunsOf(box, [&](int at) { return box.ColorAt(at) == color ? color : QColor(); });
  }

  // The box's characters on a band of background (two bands side by side
  // read as one).
  static std::vector<std::string> BandedRuns(const TRichEdit& box) {
    return RunsOf(box, [&](int at) { return box.BackgroundAt(at); });
  }

  static std::vector<int32_t> Recorded() {
    const ViewerState& state = TheViewerState();
    return {state.ViewMatchPos.begin(), state.ViewMatchPos.begin() + state.ViewMatchCount};
  }

 private:
  MessageBoxHandler previous_;
};

}  // namespace gleaner::testing
