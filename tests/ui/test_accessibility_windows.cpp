// What a screen reader finds in every window of the program: each
// control a user reaches has a name to say, the role of its kind, its hint
// as description; buttons say their captions, labelled fields their
// labels; lists give the rows they show, and the viewer's box its text.
#include <QAccessibleTableInterface>
#include <QAccessibleTextInterface>
#include <QApplication>
#include <QColorDialog>
#include <QHeaderView>
#include <QMessageBox>
#include <QProgressDialog>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <functional>
#include <map>
#include <memory>

#include "accessibility_walk.h"
#include "platform/registry/SavedSearchStore.h"
#include "platform/report/ReportProgress.h"
#include "platform/widgets/ChooseDialogs.h"
#include "platform/widgets/FilenameEdit.h"
#include "platform/widgets/HelpViewer.h"
#include "platform/widgets/ListView.h"
#include "platform/widgets/MessageBox.h"
#include "prefs_fixture.h"
#include "ui/folders/Dirlist.h"
#include "ui/folders/GoToFolder.h"
#include "ui/prefs/Prefer.h"
#include "ui/print/Print.h"
#include "ui/search/NotSearched.h"
#include "ui/searches/Searches.h"
#include "ui/shell/About.h"
#include "viewer_fixture.h"

namespace gleaner::testing {
namespace {

// Opens the program's windows and dialogs in turn and checks through Qt's accessibility interfaces
// what would be spoken for their controls. A table of Window rows pairs a function that opens a
// window with the names and roles fixed for it; that function hands the window to a callback,
// which runs ExpectSpeaks on it. Windows that block in their own loop go through WhileModal, which
// inspects them from a timer, while many others are shown without blocking through Shown. Two
// further tests read the viewer's text box through its text interface and a list through its table
// interface, including selection made from either side.
struct Control {
  const char* object;  // a composite field is read through its focus proxy
  QAccessible::Role role;
  const char* name;
};

using Inspect = std::function<void(QWidget&)>;

// One row of the window table. An empty control list drops only the fixed names; the general
// checks on every visible control still run. With own false, a control without a hint may also
// lack a description.
struct Window {
  const char* title;
  std::function<void(const Inspect&)> open;  // opens it, inspects it, closes it
  std::vector<Control> controls;             // those whose name the table fixes
  // The program's own window: every control says what it is for. (Qt's
  // standard dialogs have no descriptions of their own.)
  bool own = true;
};

// The text a list or table shows in ROW at shown column COLUMN.
QString ShownCell(const QAbstractItemView& view, int row, int column) {
  // Hidden sections are passed over in visual order. With four columns in their usual order and
  // the first hidden, shown column 1 is found so: visual 0 is skipped, visual 1 raises shown from
  // -1 to 0, visual 2 raises it to 1, and its logical index is taken.
  int logical = column;
  if (auto* table = qobject_cast<const QTableView*>(&view)) {
    const QHeaderView* header = table->horizontalHeader();
    for (int visual = 0, shown = -1; visual < header->count(); ++visual) {
      if (header->isSectionHidden(header->logicalIndex(visual))) continue;
      if (++shown == column) {
        logical = header->logicalIndex(visual);
        break;
      }
    }
  } else if (auto* list = qobject_cast<const QListView*>(&view)) {
    // A QListView shows a single model column, which need not be column 0, so it replaces the
    // number passed in.
    logical = list->modelColumn();
  }
  // The view's root index matters for models that are trees: the rows on show are the children of
  // that index, not the model's top rows.
  return view.model()->index(row, logical, view.rootIndex()).data().toString();
}

// The rows a list shows, as its table interface gives them.
void ExpectRowsAsShown(QAccessibleInterface* interface, const QAbstractItemView& view) {
  // A failed ASSERT leaves only this helper; the caller goes on with the next control of the
  // window.
  QAccessibleTableInterface* table = interface->tableInterface();
  ASSERT_NE(table, nullptr);
  const int rows = view.model()->rowCount(view.rootIndex());
  ASSERT_EQ(table->rowCount(), rows);
  if (auto* tabular = qobject_cast<const QTableView*>(&view)) {
    // A hidden column is not read out.
    const QHeaderView* header = tabular->horizontalHeader();
    ASSERT_EQ(table->columnCount(), header->count() - header->hiddenSectionCount());
    for (int column = 0; column < table->columnCount(); ++column) {
      EXPECT_EQ(table->columnDescription(column),
                view.model()->headerData(header->logicalIndex(column), Qt::Horizontal).toString());
    }
  }
  // The row count was compared in full above, but cells are read for the first 40 rows only: a
  // list of 300 rows is checked on rows 0 to 39.
  for (int row = 0; row < std::min(rows, 40); ++row) {
    for (int column = 0; column < table->columnCount(); ++column) {
      QAccessibleInterface* cell = table->cellAt(row, column);
      ASSERT_NE(cell, nullptr) << row << "," << column;
      EXPECT_EQ(cell->text(QAccessible::Name), ShownCell(view, row, column)) << row << "," << column;
    }
  }
}

// Labels a failure with object name, class and spoken name, since controls found by walking the
// tree may have no object name to tell them apart.
QString Describe(QAccessibleInterface* interface, const QWidget* widget) {
  return widget->objectName() + " (" + widget->metaObject()->className() + " \"" +
         interface->text(QAccessible::Name) + "\")";
}

// Works in two passes: first the controls listed for the window, looked up by object name, then
// every visible control in the tree, listed or not. The first pass fills the map that the second
// uses to leave fixed names alone. A listed control that is not found ends the whole check for
// this window.
void ExpectSpeaks(QWidget& window, const std::vector<Control>& controls, bool own) {
  // Work posted while the window was being opened is done before the tree is read, as the
  // interfaces gathered below are used until the end of the function.
  QApplication::processEvents();
  EXPECT_FALSE(QAccessible::queryAccessibleInterface(&window)->text(QAccessible::Name).isEmpty());
  const std::vector<QAccessibleInterface*> tree = WalkAll(&window);
  std::map<const QObject*, QAccessibleInterface*> byObject;
  // Interfaces that stand for no object, such as table cells, all share the null key and only the
  // first is kept. That does no harm, because the lookups below use a widget already known not to
  // be null.
  for (QAccessibleInterface* interface : tree) byObject.emplace(interface->object(), interface);

  std::map<const QWidget*, const Control*> fixed;
  for (const Control& control : controls) {
    SCOPED_TRACE(control.object);
    QWidget* widget = window.findChild<QWidget*>(QString::fromLatin1(control.object));
    ASSERT_NE(widget, nullptr);
    if (widget->focusProxy() != nullptr) widget = widget->focusProxy();
    const auto at = byObject.find(widget);
    ASSERT_NE(at, byObject.end()) << "not in the accessibility tree";
    // The key is the widget that was really read, after the step to the focus proxy, because the
    // second pass meets that inner widget in the tree and not the field around it.
    fixed.emplace(widget, &control);
    EXPECT_EQ(at->second->role(), control.role);
    EXPECT_EQ(SpokenName(at->second).toStdString(), control.name);
  }

  int controlsSeen = 0;
  for (QAccessibleInterface* interface : tree) {
    auto* widget = qobject_cast<QWidget*>(interface->object());
    // Visibility is asked relative to the window. Controls on a tab page that is not the current
    // one count as hidden, which is why the preferences are opened again for each page to be
    // checked.
    if (widget == nullptr || widget == &window || !widget->isVisibleTo(&window)) continue;
    if (!IsControl(interface, widget)) continue;
    ++controlsSeen;
    SCOPED_TRACE(Describe(interface, widget).toStdString());
    const QString name = SpokenName(interface);
    // One letter, digit or underscore is enough; a name made only of dots or spaces fails.
    EXPECT_TRUE(name.contains(QRegularExpression(QStringLiteral("\\w")))) << "no name to say";
    // Four cases: the program's own control with a hint must repeat it exactly; a control of a
    // window not marked own needs some description if it has a hint, and nothing is asked if it
    // has none; an own control without a hint must still be described, tab bars excepted.
    if (!widget->toolTip().isEmpty() && own) {
      EXPECT_EQ(interface->text(QAccessible::Description), widget->toolTip());
    } else if (!widget->toolTip().isEmpty()) {
      // Qt's own dialogs may describe a control in other words than its hint.
      EXPECT_FALSE(interface->text(QAccessible::Description).isEmpty());
    } else if (own && interface->role() != QAccessible::PageTabList) {
      // (Qt reads a tab bar's description from nowhere: its tabs speak.)
      EXPECT_FALSE(interface->text(QAccessible::Description).isEmpty()) << "says what it is for";
    }
    // Kinds of widget for which RoleOfKind gives no role are passed over.
    if (const auto role = RoleOfKind(widget)) {
      EXPECT_EQ(interface->role(), *role);
    }
    // Controls in the table are left out, as their fixed name may say more than the caption does.
    // So are buttons whose caption holds no word character, since such a caption could not serve
    // as a name.
    if (own && !fixed.contains(widget)) {
      auto* button = qobject_cast<QAbstractButton*>(widget);
      if (button != nullptr && button->text().contains(QRegularExpression(QStringLiteral("\\w")))) {
        EXPECT_EQ(name, Spoken(button->text())) << "a button says its caption";
      }
    }
    if (QLabel* label = BuddyLabelOf(widget)) {
      EXPECT_EQ(WithoutColon(name), WithoutColon(Spoken(label->text())))
          << "a labelled field says its label";
    }
    if (auto* view = qobject_cast<QAbstractItemView*>(widget)) ExpectRowsAsShown(interface, *view);
  }
  // Guards against an empty pass: if the walk found no control, the loop above would check nothing
  // and the window would seem fine.
  EXPECT_GT(controlsSeen, 0);
}

// Adds to the viewer fixture the ways of bringing a window up: WhileModal for calls that block
// until the window closes, Shown for dialogs that can be shown without blocking, and RealBox for a
// message box.
class WindowsAccessibilityTest : public ViewerWindowTest {
 protected:
  // Opens a window that runs its own loop (exec) through RUN, inspects it
  // once it is up, and closes it.
  static void WhileModal(const std::function<void()>& run, const Inspect& inspect) {
    // RUN does not return until its window closes, so the inspection has to come from a timer that
    // is already running when the window's own loop starts. With an interval of 0 it fires on each
    // turn of that loop until a modal window is found.
    bool seen = false;
    QTimer poll;
    poll.setInterval(0);
    QObject::connect(&poll, &QTimer::timeout, [&] {
      QWidget* modal = QApplication::activeModalWidget();
      if (modal == nullptr || seen) return;
      // The flag is set and the timer stopped before inspecting, because ExpectSpeaks processes
      // events: a timer still running would fire inside it and inspect the same window a second
      // time.
      seen = true;
      poll.stop();
      inspect(*modal);
      // Without this the blocked call would never return. It is reached even when an ASSERT in
      // ExpectSpeaks fails, since that leaves only ExpectSpeaks.
      if (auto* dialog = qobject_cast<QDialog*>(modal)) {
        dialog->reject();
      } else {
        modal->close();
      }
    });
    poll.start();
    run();
    EXPECT_TRUE(seen) << "no window came up";
  }

  template <typename Dialog>
  static void Shown(std::unique_ptr<Dialog> dialog, const Inspect& inspect) {
    // The dialog is owned by the parameter and destroyed when the call ends, so it needs no close
    // and is not left open for the next window.
    ShowActive(dialog.get());
    inspect(*dialog);
  }

  std::unique_ptr<TfrmPreferences> PreferencesOnPage(int page) {
    auto dialog = std::make_unique<TfrmPreferences>(*frm);
    // PAGE is the position of the tab, counted from 0, and is set before the dialog is shown so
    // that the page's controls are the visible ones.
    dialog->PageControl1->setCurrentIndex(page);
    return dialog;
  }

  // The real box, not the recorder the fixture answers boxes with.
  void RealBox(const Inspect& inspect) {
    // Setting a handler gives back the one before it. It is kept and put back after the box has
    // closed, so the rest of the test has its boxes recorded again.
    MessageBoxHandler recorder = SetMessageBoxHandler({});
    WhileModal(
        [this] {
          ShowMessageBox(frm.get(), QStringLiteral("Replace the saved search?"),
                         QStringLiteral("Confirm"), BoxIcon::Question, BoxButtons::YesNo);
        },
        inspect);
    SetMessageBoxHandler(std::move(recorder));
  }
};

TEST_F(WindowsAccessibilityTest, EveryControlOfEveryWindowSpeaks) {
  // The windows need something to show before they open: a finished search with a selected file
  // gives the main window and the viewer their rows and text, and two saved searches fill the list
  // of Retrieve Search.
  Write("notes.txt", "first line\nthe abc line\nlast abc\n");
  Write("readme.md", "no match\n");
  Search("abc");
  SelectFile("notes.txt");
  ASSERT_FALSE(AddSavedSearch({tree.path(), "abc", "*.txt", "T"}).error);
  ASSERT_FALSE(AddSavedSearch({tree.path(), "line", "*.*", "TB"}).error);

  // The page on disk carries .html after the name that HelpFile is given. Its path serves a second
  // time below, as an existing file in the editor field.
  const std::string manual = Write("SIFTER.HLP.html", "<html><body><h1 id=contents>Contents</h1></body></html>");
  frm->HelpFile = QString::fromStdString(tree.path() + "/SIFTER.HLP");
  // Order does not matter to the checks, but each function has to leave its window closed or
  // destroyed, as all rows share one main window.
  const Window windows[] = {
      {"Main window",
       [this](const Inspect& inspect) {
         frm->show();
         ASSERT_TRUE(QTest::qWaitForWindowExposed(frm.get()));
         inspect(*frm);
       },
       {},
       false},  // its descriptions are exactly its hints
      {"Help",
       [this](const Inspect& inspect) {
         ASSERT_TRUE(ShowHelpContents(frm.get(), frm->HelpFile));
         // ShowHelpContents does not hand over the window it opens, so the window is looked up by
         // object name among the children of the main window, and closed by hand after the
         // inspection.
         auto* help = frm->findChild<QDialog*>(QStringLiteral("frmHelp"));
         ASSERT_NE(help, nullptr);
         inspect(*help);
         help->close();
       },
       {}},
      {"Printer Setup",
       [](const Inspect& inspect) {
         // The print dialog itself is never shown here; the click opens the setup dialog, and that
         // is the modal window WhileModal finds.
         TfrmPrint print(nullptr);
         WhileModal([&print] { print.cmdPrintSetupClick(); }, inspect);
       },
       {},
       false},
      {"Choose an Editor",
       [this, &manual](const Inspect& inspect) {
         TfrmPreferences preferences(*frm);
         ShowActive(&preferences);
         preferences.txtEditor->SetText(QString::fromStdString(manual));
         // An empty chooser makes Browse open the real dialog, which is the window to inspect. The
         // previous chooser is put back once it has closed.
         FileChooser hook = TFilenameEdit::SetFileChooser({});
         WhileModal([&preferences] { preferences.txtEditor->Browse(); }, inspect);
         TFilenameEdit::SetFileChooser(std::move(hook));
       },
       {},
       false},
      {"Preferences, General",
       [this](const Inspect& inspect) { Shown(PreferencesOnPage(0), inspect); },
       // The page tabs say the page shown.
       {{"PageControl1", QAccessible::PageTabList, "General"},
        {"txtMaxMatchLen", QAccessible::SpinBox, "Maximum length of matched text"},
        {"txtMaxMatches", QAccessible::SpinBox, "Maximum matches displayed per file"},
        {"chkShowHint", QAccessible::CheckBox, "Show tool tip hints"},
        {"txtEditor", QAccessible::EditableText, "Default file editor"},
        {"cmdTextColor", QAccessible::Button, "Text"},
        {"cmdHighColor", QAccessible::Button, "Highlight"},
        {"cmdOK", QAccessible::Button, "OK"},
        {"cmdCancel", QAccessible::Button, "Cancel"}}},
      {"Preferences, Fonts",
       [this](const Inspect& inspect) { Shown(PreferencesOnPage(1), inspect); },
       {{"PageControl1", QAccessible::PageTabList, "Fonts"},
        {"cmdMatchFont", QAccessible::Button, "Change font of the match list"},
        {"cmdViewerFont", QAccessible::Button, "Change font of the file viewer"},
        {"cmdPrintFont", QAccessible::Button, "Change font of the printed reports"}}},
      {"Preferences, Session",
       [this](const Inspect& inspect) { Shown(PreferencesOnPage(2), inspect); },
       {{"PageControl1", QAccessible::PageTabList, "Session"},
        {"chkRemember", QAccessible::CheckBox, "Remember the folder, options and searches"}}},
      {"Go to Folder",
       [this](const Inspect& inspect) {
         Shown(std::make_unique<TfrmGoToFolder>(frm.get(), tree.path(), [](const std::string&) { return true; }),
               inspect);
       },
       {{"txtFolder", QAccessible::EditableText, "Folder"},
        {"cmdGo", QAccessible::Button, "Go"},
        {"cmdCancel", QAccessible::Button, "Cancel"}}},
      {"Files Not Searched",
       [this](const Inspect& inspect) {
         // The one row is made up here, so the window can be checked without a file that really
         // fails to open.
         const std::vector<NotSearchedFile> files = {{tree.path() + "/locked.txt", "No permission to read it"}};
         Shown(std::make_unique<TfrmNotSearched>(frm.get(), files), inspect);
       },
       {{"lstNotSearched", QAccessible::Table, "Files not searched"},
        {"cmdClose", QAccessible::Button, "Close"}}},
      {"Preferences, Text",
       [this](const Inspect& inspect) { Shown(PreferencesOnPage(3), inspect); },
       {{"PageControl1", QAccessible::PageTabList, "Text"},
        {"cboLegacyEncoding", QAccessible::ComboBox, "Legacy text encoding"},
        {"txtContextLines", QAccessible::SpinBox, "Context lines"}}},
      {"Preferences, Archives",
       [this](const Inspect& inspect) { Shown(PreferencesOnPage(4), inspect); },
       {{"PageControl1", QAccessible::PageTabList, "Archives"},
        {"txtNestedArchives", QAccessible::SpinBox, "Levels of archives inside archives"},
        {"chkSearchDocuments", QAccessible::CheckBox,
         "Search the text of documents (PDF, Office, OpenDocument, EPUB)"}}},
      {"Preferences, Skip",
       [this](const Inspect& inspect) { Shown(PreferencesOnPage(6), inspect); },
       {{"PageControl1", QAccessible::PageTabList, "Skip"},
        {"chkSkipGitIgnored", QAccessible::CheckBox, "Skip files Git ignores"},
        {"chkSkipDotIgnore", QAccessible::CheckBox, "Also skip what .ignore files list"},
        {"chkSkipHidden", QAccessible::CheckBox, "Skip hidden files and folders"},
        {"txtExcludeFolders", QAccessible::EditableText, "Exclude folders"},
        {"txtMinSizeKB", QAccessible::SpinBox, "Smallest size (KB)"},
        {"txtMaxSizeKB", QAccessible::SpinBox, "Largest size (KB)"},
        {"txtModifiedAfter", QAccessible::EditableText, "Modified from"},
        {"txtModifiedBefore", QAccessible::EditableText, "Modified until"}}},
      {"Retrieve Search",
       [this](const Inspect& inspect) { Shown(std::make_unique<TfrmSearches>(*frm), inspect); },
       {{"lstSearches", QAccessible::Table, "Saved searches"},
        {"cmdRetrieve", QAccessible::Button, "Retrieve"},
        {"cmdCancel", QAccessible::Button, "Cancel"}}},
      {"File Viewer",
       [this](const Inspect& inspect) { EXPECT_TRUE(View([&](TfrmViewer& viewer) { inspect(viewer); })); },
       {{"edtFile", QAccessible::EditableText, "File text"},
        {"cmdPrev", QAccessible::Button, "Previous Match"},
        {"cmdNext", QAccessible::Button, "Next Match"},
        {"cmdClose", QAccessible::Button, "Close"}}},
      {"Print",
       [](const Inspect& inspect) { Shown(std::make_unique<TfrmPrint>(nullptr), inspect); },
       {{"optPrint", QAccessible::Grouping, "Print Options"},
        {"optPrint0", QAccessible::RadioButton, "File list only"},
        {"optPrint1", QAccessible::RadioButton, "Matches for currently selected file"},
        {"optPrint2", QAccessible::RadioButton, "Matches for all files"},
        {"cmdPrint", QAccessible::Button, "Print"},
        {"cmdPrintSetup", QAccessible::Button, "Printer Setup"},
        {"cmdCancel", QAccessible::Button, "Cancel"}}},
      {"Files in Directory",
       [this](const Inspect& inspect) {
         // The dialog is given only the main window, so the folder to list has to be set in Dir1
         // before the dialog is made.
         ASSERT_TRUE(frm->Dir1->SetDirectory(tree.path()));
         Shown(std::make_unique<TfrmDirListing>(frm.get()), inspect);
       },
       {{"File1", QAccessible::List, "Files"},
        {"cmdSelect", QAccessible::Button, "Select"},
        {"cmdClose", QAccessible::Button, "Close"}}},
      {"About",
       [this](const Inspect& inspect) { Shown(std::make_unique<TfrmAbout>(frm.get()), inspect); },
       {{"cmdOK", QAccessible::Button, "OK"}}},
      {"Message box", [this](const Inspect& inspect) { RealBox(inspect); }, {}, false},
      {"Printing",
       [this](const Inspect& inspect) {
         // The progress object must outlive the inspection, so it stays on the stack for the whole
         // function. Its QProgressDialog is reached by object name under the main window.
         ReportProgress progress(frm.get(), 10);
         progress.Show(2, 4);
         inspect(*frm->findChild<QProgressDialog*>(QStringLiteral("ReportProgress")));
       },
       {{"cmdCancel", QAccessible::Button, "Cancel"}}},
      {"Font",
       [this](const Inspect& inspect) {
         // The raw pointer is taken over at once. Deleting the dialog here also removes it from
         // its parent, so it is not deleted twice.
         Shown(std::unique_ptr<QDialog>(MakeFontDialog(frm.get(), {QStringLiteral("Monospace"), 10})),
               inspect);
       },
       {{"lstFamilies", QAccessible::List, "Font"},
        {"lstSizes", QAccessible::List, "Size"},
        {"lblSample", QAccessible::StaticText, "Sample"}}},
      {"Colour",
       [this](const Inspect& inspect) {
         // As with the file chooser, the hook is emptied so that the real colour dialog opens, and
         // is restored afterwards.
         ColorChooser hook = SetColorChooser({});
         WhileModal([this] { ChooseColor(frm.get(), Qt::red); }, inspect);
         SetColorChooser(std::move(hook));
       },
       {},
       false},
  };
  for (const Window& window : windows) {
    SCOPED_TRACE(window.title);
    // A failed ASSERT inside an open function ends that function only, so the remaining windows
    // are still checked.
    window.open([&window](QWidget& shown) { ExpectSpeaks(shown, window.controls, window.own); });
  }
}

TEST_F(WindowsAccessibilityTest, TheViewersBoxReadsAsTheFileItShows) {
  // The offsets used below follow from this text: the first line covers 0 to 9 with its break at
  // 10, the second 11 to 22 with a two-character break at 23 and 24, and the last starts at 25.
  // The matches begin at 15 and 30, and the length is 33.
  const std::string text = "first line\nthe abc line\r\nlast abc";
  Write("notes.txt", text);
  Search("abc");
  SelectFile("notes.txt");
  ASSERT_TRUE(View([&](TfrmViewer& viewer) {
    QAccessibleInterface* box = QAccessible::queryAccessibleInterface(viewer.edtFile);
    EXPECT_TRUE(box->state().readOnly);
    EXPECT_TRUE(box->state().multiLine);
    EXPECT_TRUE(box->state().focusable);
    QAccessibleTextInterface* reading = box->textInterface();
    ASSERT_NE(reading, nullptr);
    // Offsets are compared against the text the box holds, not the file, as the reader's positions
    // are positions in the box.
    const QString& shown = viewer.edtFile->Text();
    ASSERT_EQ(reading->characterCount(), shown.size());
    EXPECT_EQ(reading->text(0, reading->characterCount()), shown);
    // The end is exclusive: 4 to 9 gives five characters.
    EXPECT_EQ(reading->text(4, 9), "t lin");
    // Out-of-range ends are cut to the text.
    EXPECT_EQ(reading->text(-5, 5), "first");
    // Asks for 30 to 43 and gets 30 to 33.
    EXPECT_EQ(reading->text(shown.size() - 3, shown.size() + 10), "abc");

    // Where the viewer put the caret, and a selection made through the
    // reader, read back both ways.
    EXPECT_EQ(reading->cursorPosition(), viewer.edtFile->CaretPosition());
    EXPECT_EQ(reading->selectionCount(), 0);
    const int firstMatch = static_cast<int>(shown.indexOf(QStringLiteral("abc")));
    // Start 18 and end 15 are given the wrong way round; the box and the reader must both report
    // the range in order, from 15 with length 3.
    reading->setSelection(0, firstMatch + 3, firstMatch);  // made from its end backwards
    EXPECT_EQ(viewer.edtFile->SelStart(), firstMatch);
    EXPECT_EQ(viewer.edtFile->SelLength(), 3);
    ASSERT_EQ(reading->selectionCount(), 1);
    int start = -1, end = -1;
    reading->selection(0, &start, &end);
    EXPECT_EQ(start, firstMatch);
    EXPECT_EQ(end, firstMatch + 3);
    EXPECT_EQ(reading->text(start, end), "abc");
    reading->removeSelection(0);
    EXPECT_EQ(reading->selectionCount(), 0);

    // Reading by lines, as a reader's arrow keys do: the line without its
    // break, whichever of its characters is asked for.
    struct LineCase {
      int offset;
      const char* line;
    };
    // The offsets take a first line's first and last character (0 and 9), the second line's first
    // character (11), one inside it (15) and the very last character of the text (32).
    const LineCase lines[] = {
        {0, "first line"}, {9, "first line"}, {11, "the abc line"}, {firstMatch, "the abc line"},
        {static_cast<int>(shown.size()) - 1, "last abc"}};
    for (const LineCase& c : lines) {
      SCOPED_TRACE(c.offset);
      int lineStart = -1, lineEnd = -1;
      const QString line = reading->textAtOffset(c.offset, QAccessible::LineBoundary, &lineStart, &lineEnd);
      EXPECT_EQ(line, c.line);
      // The reported range must match the returned line, so it too stops before the break: 11 to
      // 23 for the second line.
      EXPECT_EQ(reading->text(lineStart, lineEnd), line);
    }
    // No line before the first or after the last.
    int none = 0, noneEnd = 0;
    // Offset 3 lies in the first line. An empty string alone could also mean an empty line, so the
    // start must be -1 as well.
    EXPECT_EQ(reading->textBeforeOffset(3, QAccessible::LineBoundary, &none, &noneEnd), "");
    EXPECT_EQ(none, -1);
    EXPECT_EQ(reading->textAfterOffset(firstMatch, QAccessible::LineBoundary, &none, &noneEnd), "last abc");
    // The offset equal to the length, one past the last character, is a valid question and has no
    // line after it.
    EXPECT_EQ(reading->textAfterOffset(static_cast<int>(shown.size()), QAccessible::LineBoundary, &none, &noneEnd), "");

    // The caret moved through the reader moves in the box, and the box's
    // own moves (Next Match) are what the reader finds.
    reading->setCursorPosition(11);
    EXPECT_EQ(viewer.edtFile->CaretPosition(), 11);
    EXPECT_EQ(viewer.edtFile->SelLength(), 0);
    // Next Match does not take the first match after the caret: the caret is at 11 and a match
    // begins at 15, yet the last line is expected.
    viewer.cmdNextClick();
    EXPECT_EQ(reading->cursorPosition(), viewer.edtFile->CaretPosition());
    EXPECT_EQ(reading->textAtOffset(reading->cursorPosition(), QAccessible::LineBoundary, &none, &noneEnd),
              "last abc");

    // The colours tell the matching lines from the rest (a text file's
    // matching lines are coloured whole), and the mark's background lies
    // under each match itself.
    const QColor mark = viewer.edtFile->BackgroundAt(firstMatch);
    ASSERT_TRUE(mark.isValid());
    // Builds the attribute string the reader is expected to give, compared as a whole, so order
    // and semicolons count. Plain black gives color:rgb(0,0,0); and a marked character has the
    // background-color part after it.
    const auto rgb = [&mark](const QColor& color, bool banded) {
      const auto one = [](const QColor& c) {
        return QStringLiteral("rgb(%1,%2,%3);").arg(c.red()).arg(c.green()).arg(c.blue());
      };
      const QString under = banded ? QStringLiteral("background-color:") + one(mark) : QString();
      return QStringLiteral("color:") + one(color) + under;
    };
    struct ColourCase {
      int offset, start, end;
      QColor color;
      bool banded;
    };
    const QColor plain = viewer.edtFile->ColorAt(0);
    // If ordinary text had the same colour as matching lines, the cases below could not tell the
    // two apart.
    ASSERT_NE(plain, kRed);
    const int size = static_cast<int>(shown.size());
    const int lastMatch = size - 3;
    // Each case asks at one offset and expects the whole run of equal colouring around it. The
    // second line splits into 11 to 15, 15 to 18 and 18 to 23, the middle one being the match with
    // its background. Runs stop at the end of a line and do not take in its break.
    const ColourCase colours[] = {{3, 0, 10, plain, false},
                                  {11, 11, firstMatch, kRed, false},
                                  {firstMatch + 1, firstMatch, firstMatch + 3, kRed, true},
                                  {firstMatch + 3, firstMatch + 3, 23, kRed, false},
                                  {lastMatch - 1, 25, lastMatch, kRed, false},
                                  {size - 1, lastMatch, size, kRed, true}};
    for (const ColourCase& c : colours) {
      SCOPED_TRACE(c.offset);
      int from = -1, to = -1;
      EXPECT_EQ(reading->attributes(c.offset, &from, &to), rgb(c.color, c.banded));
      EXPECT_EQ(from, c.start);
      EXPECT_EQ(to, c.end);
    }
    // At the end of the text there is no character to describe, so the string is empty and the
    // start is set to -1; from starts at 0 so that the change is seen.
    int from = 0, to = 0;
    EXPECT_EQ(reading->attributes(static_cast<int>(shown.size()), &from, &to), "");
    EXPECT_EQ(from, -1);

    // A magnifier finds the character it is shown: the box of a character
    // leads back to it.
    const QRect shape = reading->characterRect(firstMatch);
    // An empty rectangle has no usable centre, so the match must have a real area before the point
    // is turned back into an offset.
    ASSERT_FALSE(shape.isEmpty());
    EXPECT_EQ(reading->offsetAtPoint(shape.center()), firstMatch);
  }));
}

}  // namespace
}  // namespace gleaner::testing

namespace gleaner::testing {
namespace {

// A list of the program's: hidden columns are skipped wherever they are,
// the children are numbered as the view numbers them when it reports the
// focus (header row first), rows are selected through the reader, and a
// refill reads as the new rows.
TEST(ListViewAccessibility, ReadsTheShownColumnsOnlyAndFollowsTheRows) {
  // There is no fixture here to provide the application, and Qt allows no widget to be made before
  // one exists.
  TestApplication();
  struct Case {
    const char* what;
    int hidden;  // the column hidden, of four
    bool header;
  };
  // The last case also drops the header, which shifts the child numbers by one row.
  const Case cases[] = {{"first hidden", 0, true}, {"inner hidden", 2, true}, {"last hidden", 3, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TListView list;
    list.SetColumns({"A", "B", "C", "D"});
    list.SetHeaderVisible(c.header);
    list.setColumnHidden(c.hidden, true);
    list.SetRows({{"a0", "b0", "c0", "d0"}, {"a1", "b1", "c1", "d1"}});
    list.resize(400, 200);
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(&list);
    QAccessibleTableInterface* table = reader->tableInterface();
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->rowCount(), 2);
    ASSERT_EQ(table->columnCount(), 3);
    QStringList shown, captions;
    for (int column = 0; column < 3; ++column) {
      shown << table->cellAt(1, column)->text(QAccessible::Name);
      captions << table->columnDescription(column);
    }
    // The expected rows are the full ones with the hidden column taken out: with column 2 hidden,
    // row 1 reads a1, b1, d1.
    QStringList expected{"a1", "b1", "c1", "d1"}, expectedCaptions{"A", "B", "C", "D"};
    expected.removeAt(c.hidden);
    expectedCaptions.removeAt(c.hidden);
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(captions, expectedCaptions);
    // The valid indexes end at row 1 and column 2. Column 3 is refused although the model has four
    // columns, because the table counts only the shown ones.
    EXPECT_EQ(table->cellAt(2, 0), nullptr);
    EXPECT_EQ(table->cellAt(0, 3), nullptr);

    // The child the view names when row 1, column 1 takes the focus.
    const int headerRows = c.header ? 1 : 0;
    // Child numbers count all four columns, hidden ones included, and the header as a row: row 1,
    // column 1 is (1 + 1) * 4 + 1 = 9 with a header and 1 * 4 + 1 = 5 without.
    const int focusChild = (1 + headerRows) * 4 + 1;
    QAccessibleInterface* child = reader->child(focusChild);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->parent(), reader);
    if (c.hidden != 1) {
      EXPECT_EQ(child->text(QAccessible::Name), "b1");
      EXPECT_EQ(reader->indexOfChild(child), focusChild);
    }
    // The view reports the focus on column 0 even when it is hidden: that
    // child is the row's first shown cell.
    QAccessibleInterface* focused = reader->child((1 + headerRows) * 4);
    ASSERT_NE(focused, nullptr);
    EXPECT_EQ(focused->text(QAccessible::Name), c.hidden == 0 ? "b1" : "a1");
    if (c.header) {
      // The header's children keep their places too: with column 0 hidden, the first shown caption
      // is child 1, not child 0.
      QAccessibleInterface* header = reader->child(c.hidden == 0 ? 1 : 0);
      ASSERT_NE(header, nullptr);
      EXPECT_EQ(header->role(), QAccessible::ColumnHeader);
      EXPECT_EQ(header->text(QAccessible::Name), c.hidden == 0 ? "B" : "A");
      // The cell must name the very same interface as its header that the child number leads to,
      // not a second one with equal text.
      EXPECT_EQ(table->cellAt(0, 0)->tableCellInterface()->columnHeaderCells().value(0), header);
    }

    // Selecting through the reader selects in the list, and back.
    ASSERT_TRUE(table->selectRow(1));
    EXPECT_EQ(list.SelectedRow(), 1);
    EXPECT_EQ(table->selectedRows(), QList<int>{1});
    EXPECT_TRUE(table->cellAt(1, 2)->state().selected);
    // The whole row is selected, so a cell in another column of row 1 counts as selected and the
    // same column of row 0 does not.
    EXPECT_FALSE(table->cellAt(0, 2)->state().selected);
    list.SelectRow(0);
    EXPECT_TRUE(table->isRowSelected(0));
    EXPECT_TRUE(table->unselectRow(0));
    // SelectedRow gives -1 when no row is selected.
    EXPECT_EQ(list.SelectedRow(), -1);

    // A cell asked for again after a refill reads the new row.
    list.SetRows({{"x0", "y0", "z0", "w0"}});
    // The refill has one row fewer, so a count kept from before would show up here.
    ASSERT_EQ(table->rowCount(), 1);
    QStringList refilled{"x0", "y0", "z0", "w0"};
    refilled.removeAt(c.hidden);
    EXPECT_EQ(table->cellAt(0, 0)->text(QAccessible::Name), refilled.front());
    // A running reader hears of every change; the cells are made afresh.
    QAccessibleTableModelChangeEvent reset(&list, QAccessibleTableModelChangeEvent::ModelReset);
    // The event is handed to the table directly. Afterwards a cell must still read the current
    // row, with the text of the second shown column.
    table->modelChange(&reset);
    EXPECT_EQ(table->cellAt(0, 1)->text(QAccessible::Name), refilled.at(1));
    // Converts back from shown column to child number. Shown column 1 is model column 2 when
    // column 0 is hidden, giving 4 + 2 = 6 with the header; with column 2 hidden it is model
    // column 1, giving 5; with column 3 hidden and no header it is 1.
    EXPECT_EQ(reader->indexOfChild(table->cellAt(0, 1)),
              (headerRows * 4) + (c.hidden <= 1 ? 2 : 1));
  }
}

}  // namespace
}  // namespace gleaner::testing
