// TfrmPreferences: the Preferences dialog. Tab "General" holds the two
// match limits, the hint switch, the editor and the viewer colours; tab
// "Fonts" the match-list, viewer and print fonts; tab "Text" the legacy
// text encoding and the context lines; tab "Archives" the nesting depth of archives;
// tab "Index" the indexed folders (ui/index), which act at once, not at OK; tab
// "Skip" what a search leaves out.
//
// Contract: made per use and shown modally over the main window, whose
// Settings it edits. Showing it copies the Settings into the dialog and
// fills the controls (the spin fields pull a stored value to their bounds).
// The font and colour buttons change the dialog's copy at once; OK takes
// the fields into it, stores the twelve values and reloads them into the
// main window; Cancel closes and the main window keeps what it had, so a
// choice is either stored or dropped, never in effect unstored. Leaving
// the editor field checks what it names. Enter and Esc press neither
// button.
//
// Failure: a store that cannot be written shows the store's error text,
// changes nothing in the main window and keeps the dialog open with every
// choice in it; the editor checks warn without changing the field.
// Positions are pixels on a client area of 401 x 315.
#pragma once

#include <QDialog>
#include <string>

#include "core/settings/settings.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTextEdit;

namespace gleaner {

class IndexPage;
class TfrmMain;
class TFilenameEdit;
class TRxSpinEdit;
class TRegistry;

class TfrmPreferences : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmPreferences(TfrmMain& main);

  QTabWidget* PageControl1;
  QWidget* TabSheet1;  // "General"
  QWidget* TabSheet2;  // "Fonts"
  QWidget* TabSheet3;  // "Session" (PreferSession.cpp)
  QWidget* TabSheet4;  // "Text" (PreferEncoding.cpp)
  QPushButton* cmdOK;
  QPushButton* cmdCancel;

  QLabel* Label1;
  TRxSpinEdit* txtMaxMatchLen;
  QLabel* Label2;
  QLabel* Label3;
  TRxSpinEdit* txtMaxMatches;
  QLabel* Label4;
  QCheckBox* chkShowHint;
  QLabel* Label5;
  TFilenameEdit* txtEditor;
  QComboBox* cboEditorPreset;  // PreferEditorPresets.cpp
  QFrame* Bevel1;
  QLabel* Label6;
  QPushButton* cmdTextColor;
  QPushButton* cmdHighColor;
  QTextEdit* edtSample;

  QLabel* Label7;
  QLabel* lblMatchFont;
  QPushButton* cmdMatchFont;
  QFrame* Bevel2;
  QLabel* Label8;
  QLabel* lblViewerFont;
  QPushButton* cmdViewerFont;
  QFrame* Bevel3;
  QLabel* Label9;
  QLabel* lblPrintFont;
  QPushButton* cmdPrintFont;

  QCheckBox* chkRemember;
  QLabel* lblLegacyEncoding;
  QComboBox* cboLegacyEncoding;
  QLabel* lblContextLines;  // PreferContext.cpp
  TRxSpinEdit* txtContextLines;
  QLabel* lblContextRange;

  QWidget* TabSheet5;  // "Archives" (PreferArchives.cpp)
  QLabel* lblNestedArchives;
  TRxSpinEdit* txtNestedArchives;
  QLabel* lblNestedRange;
  QCheckBox* chkSearchDocuments;  // PreferDocuments.cpp
  IndexPage* IndexPage1;    // "Index" (ui/index/IndexPage.h)

  QWidget* TabSheet6;  // "Skip" (PreferSkip.cpp)
  QCheckBox* chkSkipGitIgnored;
  QCheckBox* chkSkipDotIgnore;
  QCheckBox* chkSkipHidden;
  QLabel* lblExcludeFolders;
  QLineEdit* txtExcludeFolders;
  QLabel* lblSize;
  TRxSpinEdit* txtMinSizeKB;
  QLabel* lblSizeTo;
  TRxSpinEdit* txtMaxSizeKB;
  QLabel* lblModified;
  QLineEdit* txtModifiedAfter;
  QLabel* lblModifiedTo;
  QLineEdit* txtModifiedBefore;
  QLabel* lblSkipNote;

  void ShowColorSample();
  // The Settings as the dialog holds them (what OK would store).
  const Settings& Chosen() const { return chosen_; }

 public slots:
  void FormShow();
  void cmdOKClick();
  void cmdCancelClick();
  void txtEditorExit();
  void cmdMatchFontClick();
  void cmdViewerFontClick();
  void cmdPrintFontClick();
  void cmdTextColorClick();
  void cmdHighColorClick();

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void FitTabs();  // widens the dialog when the tabs' captions need more room
  void BuildGeneral();
  void BuildFonts();
  void BuildSession();
  void BuildArchives();
  void BuildDocuments();
  void ShowArchiveOptions();
  void WriteArchiveOptions(TRegistry& registry);
  void BuildSkip();
  void ShowSkipOptions();
  // False (after saying which) when a date field holds no real date.
  bool SkipDatesValid();
  void WriteSkipOptions(TRegistry& registry);
  void BuildEncodings();
  void BuildEditorPresets();
  void BuildContextLines();
  void ShowContextLines();
  void TakeContextLines();
  void ShowEncoding();
  void TakeEncoding();
  void ChangeFont(std::string& name, int& size, QLabel* label);
  void ChangeColor(int& color);

  TfrmMain& main_;
  Settings chosen_;
};

// The "Remember the folder, options and searches" box as the store holds it.
bool StoredRememberSession();

}  // namespace gleaner
