// File, Replace...: asks for the replacement text of the current search,
// with the Preserve case and Keep modification times boxes.
//
// Contract: Ask shows the dialog modally, owned by OWNER, its fields
// filled from START; it returns the choice when the user pressed Preview
// with a text the replacement parser takes, nothing when Cancel closed it.
// A text the parser refuses ($1, \1) is told in a box and the dialog stays
// open with the text as typed.
//
// Failure: none beyond the refusals told. User-interface thread only.
#pragma once

#include <QDialog>
#include <QString>
#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace gleaner {

struct ReplaceChoice {
  QString text;
  bool preserveCase = false;
  bool keepModificationTime = false;
};

class TfrmReplace : public QDialog {
  Q_OBJECT
 public:
  TfrmReplace(QWidget* owner, const QString& searchText, const ReplaceChoice& start);

  static std::optional<ReplaceChoice> Ask(QWidget* owner, const QString& searchText, const ReplaceChoice& start);
  ReplaceChoice Choice() const;

  QLineEdit* txtReplacement;
  QCheckBox* chkPreserveCase;
  QCheckBox* chkKeepMtime;
  QPushButton* cmdPreview;
  QPushButton* cmdCancel;

 private:
  void cmdPreviewClick();
};

}  // namespace gleaner
