// TfrmAbout: the About box, shown modally from Help, About. It names the
// program, its version and where it comes from.
//
// Contract: caption "About", client area 367 x 181, fixed, centred on the
// screen each time it is shown; OK (the default button) closes it with the
// result Accepted. Made once at start and kept. Failure: none.
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace gleaner {

class TfrmAbout : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmAbout(QWidget* parent = nullptr);

  QLabel* lblProduct;
  QLabel* lblVersion;
  QLabel* lblAuthor;
  QLabel* lblContact;
  QPushButton* cmdOK;

 protected:
  void showEvent(QShowEvent* event) override;
};

}  // namespace gleaner
