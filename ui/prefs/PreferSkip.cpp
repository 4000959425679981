// The Preferences page "Skip": what a search leaves out (files Git ignores,
// what .ignore files list, hidden names, excluded folders, sizes and dates),
// shown from the main window's options when the dialog shows and stored with
// the others by OK, which reloads them into the main window. All off is a
// search that leaves nothing out.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>

#include "core/settings/skip_options.h"
#include "platform/registry/Registry.h"
#include "platform/widgets/MessageBox.h"
#include "platform/widgets/SpinEdit.h"
#include "ui/main/Mainform.h"
#include "ui/prefs/Prefer.h"
#include "ui/prefs/PreferControls.h"

namespace gleaner {
namespace {

// A size limit's field: whole KB from 0 (no limit) up.
TRxSpinEdit* SizeField(QWidget* page, const char* name, int left, const QString& spoken, const QString& hint) {
  // Both size fields share the row at 114, so the caller gives only the left edge; their labels
  // sit 4 pixels lower, at 118.
  TRxSpinEdit* field = Place(new TRxSpinEdit(page), name, left, 114, 75, 25);
  // 0 has to stay in the range, since it is the value for no limit.
  field->SetBounds(0, kMaxSizeKB);
  field->SetIncrement(1);
  DescribeWithHint(field, spoken,
                   hint + QStringLiteral("; 0: no limit\n(an archive's members are judged by their unpacked size)"));
  return field;
}

// A date limit's field, YYYY-MM-DD.
QLineEdit* DateField(QWidget* page, const char* name, int left, const QString& spoken, const QString& hint) {
  // Takes free text: with no validator or input mask set, a wrong date can stand here until
  // SkipDatesValid reads it.
  QLineEdit* field = Place(new QLineEdit(page), name, left, 148, 80, 23);
  field->setPlaceholderText(QStringLiteral("YYYY-MM-DD"));
  DescribeWithHint(field, spoken,
                   hint + QStringLiteral(" (YYYY-MM-DD, your local\ntime; empty: no limit; an archive's members "
                                         "by their stored time)"));
  return field;
}

}  // namespace

// Builds the page at fixed positions. Each field is made before its label, because MakeLabel needs
// it as the buddy that the caption's Alt letter focuses. The stored options are not read here;
// ShowSkipOptions puts them into the controls, so it must run after this.
void TfrmPreferences::BuildSkip() {
  TabSheet6 = new QWidget;
  TabSheet6->setObjectName(QStringLiteral("TabSheet6"));
  PageControl1->addTab(TabSheet6, QStringLiteral("Skip"));

  // No width is passed, so Place sizes the box to its caption; a longer caption makes it wider,
  // towards the dialog's edge.
  chkSkipGitIgnored =
      Place(new QCheckBox(QStringLiteral("Skip files &Git ignores (inside a Git work tree)"), TabSheet6),
            "chkSkipGitIgnored", 8, 6);
  // The accessible name is written out without the '&', since only MakeLabel strips it from a
  // caption.
  DescribeWithHint(chkSkipGitIgnored, QStringLiteral("Skip files Git ignores"),
                   QStringLiteral("Inside a Git work tree, leave out what its .gitignore files, .git/info/exclude\n"
                                  "and your own excludes file list, and the .git folder itself"));
  chkSkipDotIgnore = Place(new QCheckBox(QStringLiteral("Also skip what .&ignore files list"), TabSheet6),
                           "chkSkipDotIgnore", 8, 28);
  DescribeWithHint(chkSkipDotIgnore, QStringLiteral("Also skip what .ignore files list"),
                   QStringLiteral("Leave out what .ignore files list, in any folder (the same patterns as\n"
                                  ".gitignore; where both speak, .ignore decides)"));
  chkSkipHidden = Place(new QCheckBox(QStringLiteral("Skip &hidden files and folders"), TabSheet6),
                        "chkSkipHidden", 8, 50);
  DescribeWithHint(chkSkipHidden, QStringLiteral("Skip hidden files and folders"),
                   QStringLiteral("Leave out files and folders whose names begin with a dot (the folder\n"
                                  "searched is searched whatever its name)"));

  txtExcludeFolders = Place(new QLineEdit(TabSheet6), "txtExcludeFolders", 122, 80, 263, 23);
  // Shown only while the field is empty and not part of its text, so these patterns exclude
  // nothing unless typed.
  txtExcludeFolders->setPlaceholderText(QStringLiteral("node_modules/;build/;*.egg-info/"));
  DescribeWithHint(txtExcludeFolders, QStringLiteral("Exclude folders"),
                   QStringLiteral("Folders never entered: .gitignore patterns separated by ';'\n"
                                  "(node_modules/;build/;*.egg-info/), a leading '/' from the folder searched"));
  lblExcludeFolders =
      MakeLabel(TabSheet6, "lblExcludeFolders", QStringLiteral("E&xclude folders"), 8, 84, txtExcludeFolders);

  txtMinSizeKB = SizeField(TabSheet6, "txtMinSizeKB", 122, QStringLiteral("Smallest size (KB)"),
                           QStringLiteral("Files smaller than this many KB (of 1024 bytes) are left out"));
  lblSize = MakeLabel(TabSheet6, "lblSize", QStringLiteral("Smallest si&ze (KB)"), 8, 118, txtMinSizeKB);
  txtMaxSizeKB = SizeField(TabSheet6, "txtMaxSizeKB", 310, QStringLiteral("Largest size (KB)"),
                           QStringLiteral("Files larger than this many KB (of 1024 bytes) are left out"));
  lblSizeTo = MakeLabel(TabSheet6, "lblSizeTo", QStringLiteral("&Largest size (KB)"), 205, 118, txtMaxSizeKB);

  txtModifiedAfter = DateField(TabSheet6, "txtModifiedAfter", 122, QStringLiteral("Modified from"),
                               QStringLiteral("Files last changed before this day are left out"));
  lblModified = MakeLabel(TabSheet6, "lblModified", QStringLiteral("&Modified from"), 8, 152, txtModifiedAfter);
  txtModifiedBefore = DateField(TabSheet6, "txtModifiedBefore", 305, QStringLiteral("Modified until"),
                                QStringLiteral("Files last changed after this day are left out"));
  lblModifiedTo =
      MakeLabel(TabSheet6, "lblModifiedTo", QStringLiteral("Modified &until"), 215, 152, txtModifiedBefore);
  // Has no buddy, as the note belongs to no single field. Its line break is the '\n' in the text;
  // word wrap is not turned on.
  lblSkipNote = MakeLabel(TabSheet6, "lblSkipNote",
                          QStringLiteral("Folders: patterns separated by ';'. Sizes and days count at both\n"
                                         "ends; 0 or empty is no limit. All off skips nothing."),
                          8, 182);
}

// Reads the main window's skipOptions, not chosen_, so edits on this page do not appear in
// Chosen(). Every control of the page is set, so a second call replaces edits not yet stored.
void TfrmPreferences::ShowSkipOptions() {
  const SkipOptions& o = main_.skipOptions;
  chkSkipGitIgnored->setChecked(o.SkipGitIgnored);
  chkSkipDotIgnore->setChecked(o.SkipDotIgnore);
  chkSkipHidden->setChecked(o.SkipHidden);
  txtExcludeFolders->setText(QString::fromStdString(o.ExcludeFolders));
  txtMinSizeKB->SetValue(o.MinSizeKB);
  txtMaxSizeKB->SetValue(o.MaxSizeKB);
  txtModifiedAfter->setText(QString::fromStdString(o.ModifiedAfter));
  txtModifiedBefore->setText(QString::fromStdString(o.ModifiedBefore));
}

// Checks the two dates in order and stops at the first bad one, so one call shows at most one
// message. The message says that nothing was stored, so this has to run before any value is
// written, and a false result has to end the storing.
bool TfrmPreferences::SkipDatesValid() {
  for (QLineEdit* field : {txtModifiedAfter, txtModifiedBefore}) {
    const std::string text = field->text().trimmed().toStdString();
    // Empty passes, as it means no limit. ParseLocalDate judges the rest on the trimmed text, the
    // same form WriteSkipOptions stores: " 2024-12-31 " is checked and kept as "2024-12-31".
    if (text.empty() || ParseLocalDate(text)) continue;
    // The page comes to the front before its field gets the focus, because another tab may be
    // showing and would hide the field. Both happen before the box opens, so the user sees which
    // date is meant.
    PageControl1->setCurrentWidget(TabSheet6);
    field->setFocus();
    ShowMessageBox(this,
                   QStringLiteral("'%1' is not a date written YYYY-MM-DD, such as 2024-12-31; the preferences "
                                  "were not stored.")
                       .arg(QString::fromStdString(text)),
                   QStringLiteral("Error"), BoxIcon::Exclamation);
    return false;
  }
  return true;
}

void TfrmPreferences::WriteSkipOptions(TRegistry& registry) {
  SkipOptions options;
  options.SkipGitIgnored = chkSkipGitIgnored->isChecked();
  options.SkipDotIgnore = chkSkipDotIgnore->isChecked();
  options.SkipHidden = chkSkipHidden->isChecked();
  // Only the ends are trimmed; spaces next to an inner ';' stay: " build/; dist/ " is stored as
  // "build/; dist/".
  options.ExcludeFolders = txtExcludeFolders->text().trimmed().toStdString();
  options.MinSizeKB = txtMinSizeKB->Value();
  options.MaxSizeKB = txtMaxSizeKB->Value();
  options.ModifiedAfter = txtModifiedAfter->text().trimmed().toStdString();
  options.ModifiedBefore = txtModifiedBefore->text().trimmed().toStdString();
  // Binds by reference so that std::move can take each value out of its pair; the pairs are not
  // used afterwards.
  for (auto& [name, value] : SkipOptionsValues(options)) registry.Write(name, std::move(value));
}

}  // namespace gleaner
