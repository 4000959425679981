// TfrmPrint: the print options dialog. The user picks one of three reports
// and may change the printer first; the main window prints the choice.
//
// Contract: made once at start and kept, so it shows the option chosen last
// (at first "File list only"). PrintChoice() is the chosen option's index
// after "Print" (0 file list, 1 matches of the selected file, 2 matches of
// all files), -1 when the dialog was left otherwise; the opener resets it to
// -1 before each showing. Whether the file list has a selected row comes
// from the function given to SetSelectedFileTest.
//
// Failure: "Matches for currently selected file" without a selected row
// shows "No file is currently selected" (caption "Error") in a box owned by
// the dialog, puts PrintChoice back to -1 and keeps the dialog open.
#pragma once

#include <QDialog>
#include <functional>

class QButtonGroup;
class QGroupBox;
class QPushButton;
class QRadioButton;

namespace gleaner {

class TfrmPrint : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmPrint(QWidget* parent = nullptr);

  int PrintChoice() const { return printChoice_; }
  void SetPrintChoice(int choice) { printChoice_ = choice; }
  void SetSelectedFileTest(std::function<bool()> hasSelectedFile);
  int SelectedOption() const;

  QGroupBox* optPrint;
  QButtonGroup* optPrintItems;
  QPushButton* cmdPrintSetup;
  QPushButton* cmdPrint;
  QPushButton* cmdCancel;

 public slots:
  void cmdPrintSetupClick();
  void cmdPrintClick();
  void cmdCancelClick();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void MakeOptions();
  QPushButton* MakeButton(const char* name, const QString& caption, int top);

  int printChoice_ = -1;
  std::function<bool()> hasSelectedFile_;
};

}  // namespace gleaner
