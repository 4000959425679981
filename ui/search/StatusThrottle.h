// The status panel's painter during a search run. The run hands over a new
// progress text for every searched file; painting each one would cost more
// than searching a small file, so progress texts are painted at most once
// per kProgressIntervalMs, the latest one winning (a timer paints the last
// one, so the panel never stays behind). Every other text (the summary,
// "Deleting temporary files", "Extracting Zip file ...") is painted at once
// and cancels a waiting progress text.
//
// Contract: Text() is always the latest text handed over, painted or not.
// Progress texts are bytes (a path) and are turned into text only when
// painted or read.
// Failure: none. User-interface thread only.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>
#include <string>

class QLabel;

namespace gleaner {

class StatusThrottle : public QObject {
  Q_OBJECT
 public:
  static constexpr int kProgressIntervalMs = 16;

  explicit StatusThrottle(QLabel* panel);

  void ShowNow(const QString& text);
  void ShowProgress(const std::string& bytes);
  QString Text() const;

 private:
  void Paint();

  QLabel* panel_;
  QString latest_;
  std::string progress_;        // the latest progress text, while it is newer
  bool progressIsNewer_ = false;
  QElapsedTimer sincePaint_;
  QTimer pending_;
};

}  // namespace gleaner
