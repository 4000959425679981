/*
 * Builds a fixed-size dialog with three radio buttons and three push buttons, and turns a press of
 * Print into a number the opener reads once the dialog has closed. An option's id in the button
 * group is its place in the caption list, and cmdPrintClick keeps that same id in printChoice_.
 * Printer setup works on the printer CurrentPrinter() returns and comes back to this dialog.
 * Nothing is printed here: an accepted dialog just leaves the choice behind.
 */
#include "ui/print/Print.h"

#include <QButtonGroup>
#include <QFileInfo>
#include <QGroupBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

#include "platform/widgets/Fonts.h"
#include "platform/widgets/MessageBox.h"
#include "ui/print/CurrentPrinter.h"
#include "ui/shell/Placement.h"

namespace gleaner {
namespace {

// The id MakeOptions gives the second caption; moving that caption in the list means changing this
// number too.
constexpr int kSelectedFileOption = 1;

void Describe(QWidget* control, const QString& name, const QString& description) {
  control->setAccessibleName(name);
  control->setAccessibleDescription(description);
}

}  // namespace

TfrmPrint::TfrmPrint(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("frmPrint"));
  setWindowTitle(QStringLiteral("Print"));
  setFont(DesignFont());
  setFixedSize(372, 126);
  // Has to come before the Describe calls below, which fetch the radio buttons by id and would get
  // null from an unfilled group.
  MakeOptions();
  // The three tops, 14, 48 and 82, leave 6 pixels between buttons 28 high.
  cmdPrint = MakeButton("cmdPrint", QStringLiteral("&Print"), 14);
  cmdPrintSetup = MakeButton("cmdPrintSetup", QStringLiteral("Printer &Setup"), 48);
  cmdCancel = MakeButton("cmdCancel", QStringLiteral("&Cancel"), 82);
  cmdPrint->setDefault(true);
  Describe(optPrint, QStringLiteral("Print Options"), QStringLiteral("Which report to print."));
  Describe(optPrintItems->button(0), QStringLiteral("File list only"),
           QStringLiteral("Prints the list of files found, in its current order."));
  Describe(optPrintItems->button(1), QStringLiteral("Matches for currently selected file"),
           QStringLiteral("Prints the matching lines of the file selected in the list."));
  Describe(optPrintItems->button(2), QStringLiteral("Matches for all files"),
           QStringLiteral("Prints every listed file with its matching lines."));
  Describe(cmdPrint, QStringLiteral("Print"), QStringLiteral("Prints the chosen report."));
  Describe(cmdPrintSetup, QStringLiteral("Printer Setup"),
           QStringLiteral("Chooses the printer, or a PDF file, to print on."));
  Describe(cmdCancel, QStringLiteral("Cancel"), QStringLiteral("Closes without printing."));
  setAccessibleName(QStringLiteral("Print"));
  setAccessibleDescription(QStringLiteral("Choose a report to print."));
  connect(cmdPrint, &QPushButton::clicked, this, &TfrmPrint::cmdPrintClick);
  connect(cmdPrintSetup, &QPushButton::clicked, this, &TfrmPrint::cmdPrintSetupClick);
  connect(cmdCancel, &QPushButton::clicked, this, &TfrmPrint::cmdCancelClick);
}

void TfrmPrint::MakeOptions() {
  optPrint = new QGroupBox(QStringLiteral(" Print Options "), this);
  optPrint->setObjectName(QStringLiteral("optPrint"));
  optPrint->setGeometry(8, 6, 252, 112);
  optPrintItems = new QButtonGroup(optPrint);
  const QStringList captions{QStringLiteral("File list only"),
                             QStringLiteral("Matches for currently selected file"),
                             QStringLiteral("Matches for all files")};
  for (int index = 0; index < captions.size(); ++index) {
    auto* option = new QRadioButton(captions[index], optPrint);
    option->setObjectName(QStringLiteral("optPrint%1").arg(index));
    // Rows are 28 pixels apart: tops at 22, 50 and 78, the last ending at 98 inside a box 112
    // high.
    option->setGeometry(12, 22 + index * 28, 232, 20);
    // The explicit id makes checkedId() return the caption's index; without it Qt would hand out
    // negative ids of its own.
    optPrintItems->addButton(option, index);
  }
  // With one option checked from the start, and a group that is exclusive by default, a click
  // moves the choice but cannot clear it.
  optPrintItems->button(0)->setChecked(true);
}

QPushButton* TfrmPrint::MakeButton(const char* name, const QString& caption, int top) {
  auto* button = new QPushButton(caption, this);
  button->setObjectName(QString::fromLatin1(name));
  button->setGeometry(270, top, 94, 28);
  return button;
}

void TfrmPrint::SetSelectedFileTest(std::function<bool()> hasSelectedFile) {
  hasSelectedFile_ = std::move(hasSelectedFile);
}

int TfrmPrint::SelectedOption() const { return optPrintItems->checkedId(); }

void TfrmPrint::cmdPrintSetupClick() {
  QPrinter& printer = CurrentPrinter();
  QPrintDialog setup(&printer, this);
  setup.setObjectName(QStringLiteral("dlgSetup"));
  setup.setWindowTitle(QStringLiteral("Printer Setup"));
  setup.setAccessibleName(QStringLiteral("Printer Setup"));
  setup.setAccessibleDescription(
      QStringLiteral("Choose the printer the reports print on, or a PDF file."));
  // Qt's dialog leaves its file button named by its caption, "...".
  if (auto* browse = setup.findChild<QToolButton*>(QStringLiteral("fileBrowser"))) {
    browse->setAccessibleName(QStringLiteral("Choose the output file"));
  }
  // A cancelled setup skips the folder check below.
  if (setup.exec() != QDialog::Accepted) return;
  // Printing to a file offers the home folder as its name; a folder is no
  // file to write, so Print asks for one instead.
  if (!printer.outputFileName().isEmpty() && QFileInfo(printer.outputFileName()).isDir()) {
    printer.setOutputFileName(QString());
  }
}

// Stores the option first and tests it afterwards, so the refused case has to take the stored
// value back before it returns.
void TfrmPrint::cmdPrintClick() {
  printChoice_ = SelectedOption();
  // A dialog that was given no test counts as having no selected file; calling an empty
  // std::function would throw.
  const bool hasSelection = hasSelectedFile_ && hasSelectedFile_();
  if (printChoice_ == kSelectedFileOption && !hasSelection) {
    ShowMessageBox(this, QStringLiteral("No file is currently selected"), QStringLiteral("Error"),
                   BoxIcon::Exclamation);
    printChoice_ = -1;
    return;
  }
  accept();
}

// Leaves printChoice_ as it stands, so the -1 read after a cancel is the one set before the dialog
// was shown or by a refused Print.
void TfrmPrint::cmdCancelClick() { reject(); }

void TfrmPrint::showEvent(QShowEvent* event) {
  // Done at each show event, so a dialog that is kept and shown again is centred again.
  CentreOnScreen(this);
  QDialog::showEvent(event);
}

}  // namespace gleaner
