// Painting the status panel at once or at a bounded rate.
#include "ui/search/StatusThrottle.h"

#include <QLabel>

#include "core/search/row_texts.h"
#include "platform/widgets/StatusPanel.h"

namespace gleaner {

StatusThrottle::StatusThrottle(QLabel* panel) : QObject(panel), panel_(panel) {
  pending_.setSingleShot(true);
  connect(&pending_, &QTimer::timeout, this, &StatusThrottle::Paint);
}

void StatusThrottle::ShowNow(const QString& text) {
  latest_ = text;
  progressIsNewer_ = false;
  pending_.stop();
  Paint();
}

QString StatusThrottle::Text() const { return progressIsNewer_ ? PathToText(progress_) : latest_; }

void StatusThrottle::ShowProgress(const std::string& bytes) {
  progress_ = bytes;
  progressIsNewer_ = true;
  if (!sincePaint_.isValid() || sincePaint_.elapsed() >= kProgressIntervalMs) {
    pending_.stop();
    Paint();
  } else if (!pending_.isActive()) {
    pending_.start(kProgressIntervalMs - static_cast<int>(sincePaint_.elapsed()));
  }
}

void StatusThrottle::Paint() {
  if (progressIsNewer_) {
    latest_ = PathToText(progress_);
    progressIsNewer_ = false;
  }
  SetStatusText(panel_, latest_);
  // The run does not return to the message loop between texts.
  panel_->repaint();
  sincePaint_.start();
}

}  // namespace gleaner
