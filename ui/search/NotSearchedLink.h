// The "(1 not searched)" link at the end of the status line's summary: the
// files the last run met but could not search are said where the count of
// those it searched is, and a click (or Space on it) opens their list.
//
// Contract: made on the status line and hidden; ShowCount(N) shows it for
// N > 0, just after the status line's text as it stands (cut back to the
// line's end when the text runs that far), and hides it for 0. Its
// accessible name is what it says, without the brackets. Failure: none.
#pragma once

#include <QPushButton>

class QLabel;

namespace gleaner {

class NotSearchedLink : public QPushButton {
  Q_OBJECT
 public:
  explicit NotSearchedLink(QLabel* status);

  void ShowCount(size_t count);

 private:
  QLabel* status_;
};

}  // namespace gleaner
