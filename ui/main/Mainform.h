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
// The Search button runs a whole search (MainformSearch.cpp) through a
// SearchRun whose hooks are this window's boxes, file list and status panel;
// a press while a run is in progress is ignored, and an error inside a run
// puts the window back before it is shown.
//
// Failure: handlers turn failures into message boxes owned by this window
// (ShowMessageBox); closing deletes folders without reporting anything.
#pragma once

#include <QMainWindow>
#include <QMargins>
#include <QStringList>
#include <memory>

#include "core/export/export_file.h"
#include "core/export/kept_lines.h"
#include "core/export/not_searched.h"
#include "core/globals/globals.h"
#include "core/globals/locale_formats.h"
#include "core/layout/lists_layout.h"
#include "core/layout/strip_layout.h"
#include "core/search/row_texts.h"
#include "core/settings/archive_options.h"
#include "core/settings/settings.h"
#include "core/settings/settings_defaults.h"
#include "core/settings/skip_options.h"
#include "platform/extract/zipmaster.h"
#include "platform/report/BandReport.h"
#include "ui/shell/Screen.h"

class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QDragEnterEvent;
class QDropEvent;

namespace gleaner {

class SearchRun;
class StatusThrottle;
struct LiveOptions;
struct ResultRow;
struct RunFields;
struct RunSources;
struct SearchRunInput;
struct SearchRunResult;
struct SearchBoxes;
class TBitBtn;
class TDirectoryListBox;
class TDriveComboBox;
class TListView;
class TSplitBar;
class MarkedTextDelegate;
struct MatchLine;
struct MatchListRequest;
class TfrmAbout;
class TfrmPrint;
class TfrmSplash;
class MatchLister;
class NotSearchedLink;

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
  // A folder dropped on the window goes there; a file goes to its folder
  // with its name as the file specifications. False: neither, nothing changed.
  bool DropPath(const QString& dropped);
  void AdoptSplash(std::unique_ptr<TfrmSplash> splash);
  // Ticks the option boxes as a saved search or the session holds them.
  void SetBoxes(const SearchBoxes& boxes);
  bool HasSplash() const { return splash_ != nullptr; }

  MainGlobals& Globals() { return globals_; }
  const MainGlobals& Globals() const { return globals_; }

  // The Settings in memory (the globals named like the stored values);
  // readers take them when they run.
  gleaner::Settings settings;
  // What a search reaches inside archives and documents (Preferences).
  gleaner::ArchiveOptions archiveOptions;
  // What a search leaves out (Preferences, Skip).
  gleaner::SkipOptions skipOptions;
  // Reads the Settings (and the extraction password) from the store and
  // applies the hint switch and the match list's font; a damaged store or
  // a value of the wrong type is told in one box and takes the defaults.
  void LoadSettings();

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
  QLabel* lblHyphenNote;  // under cboSearch while a "-" there is not a hyphen
  TBitBtn* cmdSearch;
  TBitBtn* cmdPrint;
  TBitBtn* cmdReplace;  // under Print: File, Replace...
  TBitBtn* cmdStop;
  QLabel* pnlStatus;
  NotSearchedLink* cmdNotSearched;  // "(1 not searched)" after the summary
  TListView* lstFiles2;
  TListView* lstLines2;
  TSplitBar* splLists;  // drags the boundary between the two lists
  // The marked stretches of lstLines1's texts (MainformMarks.cpp).
  const MarkedTextDelegate* MatchMarks() const { return matchMarks_; }

  // The heights the two lists share the room between them in, as the split
  // bar (or the stored window state) last set them (MainformStretch.cpp).
  ListsSplit Split() const { return split_; }
  void SetSplit(ListsSplit split);

  QMenu* File1;
  QAction* RetrieveSearch1;
  QAction* SaveSearch1;
  QAction* Refresh1;
  QAction* GoToFolder1;        // Ctrl+L (MainformFolders.cpp)
  QAction* IndexThisFolder2;   // Drive1's right-click menu (ui/index/IndexFolderAction.h)
  QAction* FilesNotSearched1;  // enabled after a run that could not read some file
  QAction* Preferences1;
  QAction* ExportResults1;
  QAction* Replace1;      // Ctrl+H (ui/replace/MainformReplace.cpp)
  QAction* UndoReplace1;  // enabled while a run can be undone
  QAction* Exit1;
  QMenu* Help1;
  QAction* Contents1;
  QAction* About1;
  QAction* StopKey1;  // Esc, on the window (MainformKeys.cpp)
  QAction* QuitKey1;  // Ctrl+Q, on the window
  QMenu* mnuFilesPopup;
  QAction* View1;
  QAction* Open1;
  QAction* Edit1;
  QAction* CopyFiles1;  // also Ctrl+C on the file list
  QMenu* mnuLinesPopup;
  QAction* EditAtLine1;
  QAction* CopyLines1;  // also Ctrl+C on the match list

  TZipMaster Zip1;
  QString HelpFile;  // the program's directory + "SIFTER.HLP"
  std::string ExtractPassword = kDefaultExtractPassword;

  // The run state other windows read: the built pattern and the text as
  // typed at the start of the last Search press (set even when refused).
  std::string SearchPattern;
  std::string SearchText;
  // The same of the run that made the file list. A refused press keeps the
  // list but changes the two above, so what reads the list's files again
  // (the match list, the viewer, printing) reads these.
  std::string ListPattern;
  std::string ListSearchText;
  // The last run and its counters; null before the first run that started.
  const SearchRun* Run() const { return searchRun_.get(); }
  // The status text as last handed over, painted or not yet.
  QString StatusText() const;

  // The window's side of the run's file and zip handlers: a row found is
  // appended (and shown while the run goes on); an extraction error is
  // shown, cancels that extraction and keeps its folder from being walked.
  void Tree1FileFound(const ResultRow& row);
  void Zip1Message(int ErrCode, const std::string& Message);

  // The match list of the selected row: false fills lstLines1 from
  // lstFiles1 (with its columns and lblMatches), true fills lstLines2 from
  // lstFiles2 and touches nothing visible. No selected row: nothing changes.
  // The file is searched again with ListPattern, chkCase and the Settings
  // as they stand now.
  void FillMatchList(bool hidden);
  // What every listing of a row's match lines shares: the pattern, chkCase
  // and the Settings as they stand now; the row's path, type and size are
  // the caller's.
  MatchListRequest MatchListTemplate() const;

  // File, Export Results (MainformExport.cpp): the rows as listed, each with
  // its match lines, written to FILE in FORMAT with a progress dialog; a
  // failure is shown in an "Error" box and returned.
  ExportOutcome ExportToFile(const QString& file, ExportFormat format);
  ExportSearch ExportedSearch() const;

  // Printing (MainformPrint.cpp; the reports' bands and fields in
  // MainformReports.cpp): the two reports, the rows their need-data events
  // are at, and the outcome of the last print job (its pages and where
  // every field went).
  TBandReport* qrFiles = nullptr;
  TBandReport* qrMatches = nullptr;
  int PrintFileRow = -1;
  int PrintLineRow = -1;
  void qrFilesNeedData(bool& MoreData);
  void qrMatchesNeedData(bool& MoreData);
  void qrMatchesTextNeedData(bool& MoreData);
  QString PrintHeaderText() const;
  const ReportOutcome& LastReport() const { return lastReport_; }

  // The file viewer and the Open and Edit commands (MainformOpen.cpp): the
  // row's file path last viewed, opened or edited; the viewer opened on the
  // selected row at START (-1 the top, else a text file's line number or a
  // binary file's match-list row), modal; the warning before working on a
  // zip member's extracted copy, true for Yes.
  std::string CurrentFilePath;
  void ShowViewer(int32_t start);
  bool ConfirmZipCopy();
  QSize ScreenSize() const { return environment_.screenSize(); }

 public slots:
  void cmdSearchClick();
  void cmdStopClick();
  void cmdPrintClick();
  void cboRegExpClick(int index);
  void Dir1MouseDown(Qt::MouseButton button, const QPoint& position);
  void Drive1Change();
  void Exit1Click();
  void GoToFolder1Click();
  void FilesNotSearched1Click();
  void Refresh1Click();
  void RetrieveSearch1Click();
  void SaveSearch1Click();
  void Preferences1Click();
  void ExportResults1Click();
  void Replace1Click();
  void UndoReplace1Click();
  // At start: Undo Replace enabled by what can be undone, and the offer to
  // put back what a replace cut short by a crash left half written.
  void OfferUnfinishedReplace();
  void Contents1Click();
  void About1Click();
  void View1Click();
  void Open1Click();
  // Open's way with any file: the desktop's program for its type, or a box
  // saying there is none.
  void OpenWithDesktop(const std::string& path);
  void Edit1Click();
  void EditAtLine1Click();
  void CopyFiles1Click();
  void CopyLines1Click();
  void lstFiles1Click();
  void lstFiles1KeyDown(int key, Qt::KeyboardModifiers shift);
  void lstFiles1ColumnClick(int column);
  void lstLines1DblClick();

 protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  // The last replacement text and Preserve case box, offered again.
  QString lastReplaceText_;
  bool lastPreserveCase_ = false;
  void FormCreate();
  void FormShow();
  void FormActivate();
  void FormClose();

  void BuildLists();
  void BuildBottomPanel();
  void BuildSearchFields();
  void BuildOptions();
  void BuildButtons();
  // The panel's boxes and buttons as wide as their captions need in the
  // font and style in force (MainformFit.cpp).
  void FitBottomPanel();
  void BuildStatusAndScratch();
  void BuildMenus();
  void ConnectHandlers();
  void ConnectMatchListHandlers();
  void BuildCopyAndLineCommands();  // MainformCopy.cpp
  // Starts the editor on ROW's file at LINE and COLUMN, after the zip
  // member's warning; a failure to start is shown.
  void EditRowAt(const ResultRow& row, int64_t line, int64_t column);
  void BuildKeys();
  // Enter on a file row opens it in the viewer: true when KEY was that.
  bool OpenKeyOnFileRow(int key);
  void ShowSortIndicator(int column);
  void BuildMatchMarks();
  void ShowNotSearchedCount();
  void MarkMatchLines(const std::vector<MatchLine>& lines, const MatchListRequest& request);
  // " — first N of M" when MaxMatches cut the file's lines, else empty.
  QString CutNote(const std::vector<MatchLine>& lines, int64_t rowMatches) const;
  void NameControls();  // for screen readers

  SearchBoxes Boxes() const;  // the option boxes as a saved search holds them
  bool SearchFieldsAccepted();
  void ShowRunStarting();
  void ResetResultsForRun();
  // What a run's set-up (core/setup/run_setup.h) takes from this window:
  // the settings and the rest it holds, and the boxes and fields as they
  // are now with PATTERN (the listed rows are RunInput's to add).
  RunSources RunSourcesNow() const;
  RunFields FieldsNow(const std::string& pattern) const;
  SearchRunInput RunInput() const;
  void ShowRunResult(const SearchRunResult& result);
  void RecoverFromRunError(const QString& error);
  // After a close request during the run: closes the window now, true then.
  bool CloseIfAskedDuringRun();
  void MakeSearchRun();
  LiveOptions ReadLiveOptions() const;
  bool ExtractArchive(const std::string& archive, const std::string& folder, MemberSink* sink = nullptr);

  void BuildReports();
  void ApplyPrintFont();
  void CopyFileListSnapshot();
  bool MatchListShowsSelectedRow() const;
  void PrintReport(TBandReport& report, int expectedRecords);

  void SetClientSize(QSize client);
  void BuildSplitBar();
  void RestoreWindowState();
  void SaveWindowState();
  void CaptureBaseLayout();  // the layout of the client size now is the base
  void LayOutClient();
  void ApplyCompactLayout();
  QSize CompactClientSize() const;  // the compact layout's client: the least of any layout
  int PanelControlsRight() const;   // the right edge of the panel's rightmost control, at the base
  QSize LeastClientSize() const;    // the least client of the base layout, the frame known so far
  // Once the system's frame is known (after the window shows): the least
  // size without it, and the compact window's outer size and place.
  void FollowFrame();
  QMargins knownFrame_;
  bool compactToPlace_ = false;  // the compact layout, placed before the frame was known
  int compactLack_ = 0;          // what the compact layout widened by for a wide font
  void PlaceStatusPanel();

  MainformEnvironment environment_;
  MainGlobals globals_;
  std::unique_ptr<SearchRun> searchRun_;
  ArchivesNotSearched archivesNotSearched_;  // of the last run, for its export
  KeptLines keptLines_;  // the last run's match lines, for an export right after it
  StatusThrottle* status_ = nullptr;  // paints pnlStatus
  SharedRowTexts foundRowTexts_;      // the rows a run finds, cells shared with the row before
  bool closeAfterRun_ = false;        // the window was closed while a run went on
  std::unique_ptr<TfrmSplash> splash_;
  TfrmAbout* frmAbout_ = nullptr;
  TfrmPrint* frmPrint_ = nullptr;
  std::unique_ptr<MatchLister> matchLister_;  // made on the first fill
  QStringList matchListSource_;  // the texts of the row the visible match list was filled from
  ReportOutcome lastReport_;
  MarkedTextDelegate* matchMarks_ = nullptr;
  ListsLayout baseLayout_;
  ListsSplit split_;
  ListsSplit splitAtPress_;
  int columnsFittedTo_ = 0;  // the client width the last columns were fitted to
  QRect treeBase_, driveBase_;  // the folder tree and drive box at the base size
  int stripShift_ = 0;  // how far the controls right of the tree stand moved
  StripLayout StripFor(QSize client) const;
  QSize ListsClient() const;  // the client the lists lay out in, less what the strip grew
  int NoteRowFor(QSize client) const;  // the search text note's row, 0 while it is hidden
  int NoteRoomFrom(int panelWidth) const;  // the note's widest in a panel that wide
};

// Whether a screen of SIZE gets the compact layout: exactly 800 wide or
// exactly 600 high.
bool WantsCompactLayout(QSize screen);

}  // namespace gleaner
