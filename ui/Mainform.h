// TfrmMain: the main window. It holds the search controls, the file list
// and the match list, the status line and the main menu; closing it ends
// the program. Its own life is handled here: FormCreate (the lasting values
// of the window), FormShow (the splash goes, the layout fits the screen),
// FormActivate (the date/time format follows the locale), FormClose (the
// extraction folders still listed are deleted).
//
// Contract: controls are public, named as the program's units refer to
// them, and carry the same object names, so every unit (and test) finds
// them. Positions and sizes are pixels on a client area of 914 x 651; on a
// screen exactly 800 wide or exactly 600 high the window switches to a
// compact layout when it is first shown. The screen size and the locale
// come from the functions in MainformEnvironment (the real ones by default).
//
// Failure: handlers turn failures into message boxes owned by this window
// (ShowMessageBox); closing deletes folders without reporting anything.
#pragma once

#include <QMainWindow>
#include <memory>

#include "core/globals.h"
#include "platform/zip/zipmaster.h"
#include "ui/LocaleFormats.h"
#include "ui/Screen.h"

class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;

namespace gleaner {

class SearchRun;
class TBitBtn;
class TDirectoryListBox;
class TDriveComboBox;
class TListView;
class TfrmAbout;
class TfrmPrint;
class TfrmSplash;

struct MainformEnvironment {
  ScreenSizeFn screenSize = PrimaryScreenSize;
  DateTimeLocaleFn dateTimeLocale = SystemDateTimeLocale;
};

class TfrmMain : public QMainWindow {
  Q_OBJECT
 public:
  explicit TfrmMain(MainformEnvironment environment = {}, QWidget* parent = nullptr);
  ~TfrmMain() override;

  // The windows made at start beside this one (About box, print dialog) and
  // the splash window, which FormShow removes.
  void SetCompanions(TfrmAbout* about, TfrmPrint* print);
  void AdoptSplash(std::unique_ptr<TfrmSplash> splash);
  bool HasSplash() const { return splash_ != nullptr; }

  MainGlobals& Globals() { return globals_; }
  const MainGlobals& Globals() const { return globals_; }

  QWidget* Client;  // the client area: every control's coordinates are on it
  TListView* lstFiles1;
  QLabel* lblMatches;
  TListView* lstLines1;
  QFrame* pnlBottom;
  TDirectoryListBox* Dir1;
  TDriveComboBox* Drive1;
  QLabel* Label2;
  QComboBox* cboSearch;
  QLabel* Label1;
  QLineEdit* txtFilespec;
  QGroupBox* GroupBox1;
  QCheckBox* chkTextFiles;
  QCheckBox* chkBinaryFiles;
  QLabel* Label3;
  QComboBox* cboRegExp;
  QGroupBox* GroupBox6;
  QCheckBox* chkInclSub;
  QCheckBox* chkSearchListed;
  QCheckBox* chkSearchZip;
  QCheckBox* chkCase;
  QCheckBox* chkWord;
  QCheckBox* chkLiteral;
  TBitBtn* cmdSearch;
  TBitBtn* cmdPrint;
  TBitBtn* cmdStop;
  QLabel* pnlStatus;
  TListView* lstFiles2;
  TListView* lstLines2;

  QMenu* File1;
  QAction* RetrieveSearch1;
  QAction* SaveSearch1;
  QAction* Refresh1;
  QAction* Preferences1;
  QAction* Exit1;
  QMenu* Help1;
  QAction* Contents1;
  QAction* About1;
  QMenu* mnuFilesPopup;
  QAction* View1;
  QAction* Open1;
  QAction* Edit1;

  TZipMaster Zip1;
  QString HelpFile;  // the program's directory + "SIFTER.HLP"

 public slots:
  void cmdSearchClick();
  void cmdStopClick();
  void cmdPrintClick();
  void cboRegExpClick(int index);
  void Dir1MouseDown(Qt::MouseButton button, const QPoint& position);
  void Drive1Change();
  void Exit1Click();
  void Refresh1Click();
  void RetrieveSearch1Click();
  void SaveSearch1Click();
  void Preferences1Click();
  void Contents1Click();
  void About1Click();
  void View1Click();
  void Open1Click();
  void Edit1Click();

 protected:
  bool event(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void FormCreate();
  void FormShow();
  void FormActivate();
  void FormClose();

  void BuildLists();
  void BuildBottomPanel();
  void BuildSearchFields();
  void BuildOptions();
  void BuildButtons();
  void BuildStatusAndScratch();
  void BuildMenus();
  void ConnectHandlers();

  void SetClientSize(QSize client);
  void ApplyCompactLayout();
  void PlaceStatusPanel();

  MainformEnvironment environment_;
  MainGlobals globals_;
  std::unique_ptr<SearchRun> searchRun_;  // made by the Search button's run
  std::unique_ptr<TfrmSplash> splash_;
  TfrmAbout* frmAbout_ = nullptr;
  TfrmPrint* frmPrint_ = nullptr;
};

// Whether a screen of SIZE gets the compact layout: exactly 800 wide or
// exactly 600 high.
bool WantsCompactLayout(QSize screen);

}  // namespace gleaner
