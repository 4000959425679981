/*
 * Lists the saved searches in a fixed-size dialog and puts the chosen one back into the main
 * window's fields. Each activation of the dialog reads the store again and rebuilds both searches_
 * and the list's rows, in the same order, so a row number is also an index into searches_. The
 * Retrieve button and a double-click both end in RetrieveSelected, which writes straight to the
 * main window's controls and closes the dialog only when the search's directory could be set.
 */
#include "ui/searches/Searches.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QShowEvent>
#include <QLineEdit>
#include <QPushButton>

#include "platform/registry/SavedSearchStore.h"
#include "platform/widgets/DirectoryListBox.h"
#include "platform/widgets/Fonts.h"
#include "platform/widgets/ListView.h"
#include "platform/widgets/MessageBox.h"
#include "ui/main/Mainform.h"
#include "ui/prefs/StoreCaption.h"

namespace gleaner {
namespace {

constexpr int kClientWidth = 787;
constexpr int kClientHeight = 256;
const QPoint kPosition(40, 94);

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& text, int left,
                        const QString& description) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setGeometry(left, 208, 97, 40);
  // Push buttons in a dialog are auto-default unless told otherwise, and Enter pressed elsewhere
  // in the dialog could then click one of them.
  button->setAutoDefault(false);
  // remove() changes the string in place, so it works on a copy: "&Retrieve" stays the caption
  // with its accelerator and "Retrieve" becomes the accessible name.
  QString plain = text;
  button->setAccessibleName(plain.remove(QLatin1Char('&')));
  button->setAccessibleDescription(description);
  return button;
}

}  // namespace

TfrmSearches::TfrmSearches(TfrmMain& main)
    : QDialog(&main, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                         Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      main_(main) {
  setObjectName(QStringLiteral("frmSearches"));
  setWindowTitle(QStringLiteral("Retrieve Search"));
  setFixedSize(kClientWidth, kClientHeight);
  setFont(DesignFont(13));
  setAccessibleName(QStringLiteral("Retrieve Search"));
  setAccessibleDescription(QStringLiteral("The saved searches, newest first"));

  lstSearches = new TListView(this);
  lstSearches->setObjectName(QStringLiteral("lstSearches"));
  lstSearches->setGeometry(0, 0, 785, 193);
  lstSearches->SetColumns({QStringLiteral("Directory"), QStringLiteral("Files"),
                           QStringLiteral("Search Text"), QStringLiteral("Options")});
  // The options each search was saved with show beside it: the three the
  // design listed make room for them.
  lstSearches->setColumnWidth(0, 270);
  lstSearches->setColumnWidth(1, 105);
  lstSearches->setColumnWidth(2, 185);
  // The four columns take 270 + 105 + 185 + 200 = 760 of the list's 785 pixels.
  lstSearches->setColumnWidth(3, 200);
  // Searches saved in one project share the start of their folder.
  lstSearches->setTextElideMode(Qt::ElideMiddle);
  lstSearches->setAccessibleName(QStringLiteral("Saved searches"));
  lstSearches->setAccessibleDescription(
      QStringLiteral("Directory, files, search text and options of each saved search; "
                     "double-click one to put it back, press Delete to remove it"));

  chkRestoreOptions = new QCheckBox(QStringLiteral("Also restore the &options"), this);
  chkRestoreOptions->setObjectName(QStringLiteral("chkRestoreOptions"));
  chkRestoreOptions->setGeometry(8, 218, 260, 20);
  chkRestoreOptions->setChecked(false);
  chkRestoreOptions->setAccessibleName(QStringLiteral("Also restore the options"));
  chkRestoreOptions->setAccessibleDescription(
      QStringLiteral("Tick the option boxes as the search was saved with, too"));

  cmdRetrieve = MakeButton(this, "cmdRetrieve", QStringLiteral("&Retrieve"), 281,
                           QStringLiteral("Put the selected search back into the main window"));
  cmdRetrieve->setEnabled(false);
  cmdCancel = MakeButton(this, "cmdCancel", QStringLiteral("&Cancel"), 401,
                         QStringLiteral("Close without putting a search back"));

  connect(cmdRetrieve, &QPushButton::clicked, this, &TfrmSearches::cmdRetrieveClick);
  connect(cmdCancel, &QPushButton::clicked, this, &TfrmSearches::cmdCancelClick);
  connect(lstSearches, &QAbstractItemView::doubleClicked, this,
          &TfrmSearches::lstSearchesDblClick);
  ConnectDelete();
}

// The list is refilled before the base class handles the activation, and the event is still passed
// on. This also runs when the user comes back from another window, not just on opening.
bool TfrmSearches::event(QEvent* event) {
  if (event->type() == QEvent::WindowActivate) FormActivate();
  return QDialog::event(event);
}

void TfrmSearches::showEvent(QShowEvent* event) {
  // A spontaneous show event comes from the window system, as when a minimized window is restored;
  // the dialog then stays where the user left it.
  if (!event->spontaneous()) move(kPosition);
  QDialog::showEvent(event);
}

// Starts from an empty list each time, so an earlier selection is lost and the first row is
// selected again.
void TfrmSearches::FormActivate() {
  lstSearches->Clear();
  SavedSearchRead read = ReadSavedSearches();
  if (!reported_ && (read.damage || read.error)) {
    reported_ = true;  // a box reactivates the dialog: tell it only once
    // Damage is told in preference to an error when both are set. Neither ends the method:
    // whatever searches were read are still listed.
    const std::string text = read.damage ? *read.damage : *read.error;
    ShowMessageBox(this, QString::fromStdString(text), SettingsFileErrorCaption(), BoxIcon::Exclamation);
  }
  // From here on read.searches is moved from, so the rows are built out of searches_.
  searches_ = std::move(read.searches);
  std::vector<QStringList> rows;
  rows.reserve(searches_.size());
  for (const SavedSearch& search : searches_) {
    rows.push_back({QString::fromStdString(search.Directory), QString::fromStdString(search.FileSpecs),
                    QString::fromStdString(search.SearchText),
                    QString::fromStdString(OptionsSummary(search.Options))});
  }
  lstSearches->SetRows(std::move(rows));
  // With nothing saved, both the list and Retrieve are disabled, and no row is selected.
  const bool any = !searches_.empty();
  lstSearches->setEnabled(any);
  cmdRetrieve->setEnabled(any);
  if (any) {
    lstSearches->setFocus();
    lstSearches->SelectRow(0);
  }
}

void TfrmSearches::RetrieveSelected() {
  const int row = lstSearches->SelectedRow();
  // A negative row means no selection; the upper bound keeps the index inside searches_, so with 3
  // searches only rows 0 to 2 pass.
  if (row < 0 || row >= static_cast<int>(searches_.size())) {
    ShowMessageBox(this, QStringLiteral("No search is selected"), QStringLiteral("Error"),
                   BoxIcon::Exclamation);
    return;
  }
  const SavedSearch& search = searches_[static_cast<size_t>(row)];
  // The directory goes first because it is the step that can fail: on failure the search text,
  // file specification and option boxes are still untouched, and the dialog stays open for another
  // choice.
  if (!main_.Dir1->SetDirectory(search.Directory)) {
    ShowMessageBox(this,
                   QStringLiteral("The directory \"%1\" of this search no longer exists")
                       .arg(QString::fromStdString(search.Directory)),
                   QStringLiteral("Error"), BoxIcon::Exclamation);
    return;
  }
  main_.cboSearch->setEditText(QString::fromStdString(search.SearchText));
  main_.txtFilespec->setText(QString::fromStdString(search.FileSpecs));
  // Unless the box is ticked, the main window keeps its present options and the saved ones serve
  // only as the text in the list.
  if (chkRestoreOptions->isChecked()) main_.SetBoxes(BoxesOfLetters(search.Options));
  accept();
}

void TfrmSearches::cmdRetrieveClick() { RetrieveSelected(); }

void TfrmSearches::lstSearchesDblClick() { RetrieveSelected(); }

void TfrmSearches::cmdCancelClick() { reject(); }

}  // namespace gleaner
