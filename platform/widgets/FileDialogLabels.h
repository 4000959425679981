// Ties the labels of Qt's own file dialog to the boxes they stand beside, so
// a screen reader says "Look in:" and "Files of type:" for them (the
// dialog leaves those two boxes without a label of their own).
//
// Contract: call after making DIALOG and before showing it. Failure: none; a
// dialog laid out some other way (the desktop's own) is left as it is.
#pragma once

class QFileDialog;

namespace gleaner {

void LabelFileDialogBoxes(QFileDialog& dialog);

}  // namespace gleaner
