// How the Preferences dialog's pages place and name their controls, shared
// by every page's file: a control at its design place, its accessible name
// and description (and, for the hinted ones, the same text as its tool
// tip), and a label for a buddy, named after its caption without the '&'.
#pragma once

#include <QLabel>
#include <QString>
#include <QWidget>

namespace gleaner {

template <typename Control>
Control* Place(Control* control, const char* name, int left, int top, int width = 0, int height = 0) {
  control->setObjectName(QString::fromLatin1(name));
  if (width > 0) {
    control->setGeometry(left, top, width, height);
  } else {
    control->adjustSize();
    control->move(left, top);
  }
  return control;
}

void Describe(QWidget* control, const QString& name, const QString& description);
// Describe, with DESCRIPTION also as the control's tool tip.
void DescribeWithHint(QWidget* control, const QString& name, const QString& description);

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, int left, int top,
                  QWidget* buddy = nullptr);

}  // namespace gleaner
