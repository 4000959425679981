// The Preferences dialog on a real store file: what it shows of the stored
// Settings, the spin fields' bounds, what OK stores and loads back into the
// main window, what Cancel drops, the editor checks and a store that cannot
// be written.
#include <QComboBox>
#include <QCheckBox>
#include <QFontDatabase>
#include <QLabel>
#include <QPushButton>
#include <QTextCursor>
#include <QTextEdit>
#include <deque>
#include <functional>
#include <iostream>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "common/without_file_overrides.h"
#include "platform/widgets/ChooseDialogs.h"
#include "platform/widgets/FilenameEdit.h"
#include "platform/widgets/ListView.h"
#include "platform/widgets/SpinEdit.h"
#include "platform/widgets/StoredFont.h"
#include "ui/prefs/Prefer.h"
#include "ui/prefs_fixture.h"

namespace gleaner::testing {
namespace {

// The colour the sample box shows its character at POSITION in.
QColor SampleColor(const TfrmPreferences& dialog, int position) {
  // QTextCursor::charFormat() gives the format of the character before the cursor, so the cursor
  // goes one past the wanted one: for position 3 it stands at 4 and reads character 3. Without the
  // + 1 a position at the start of a coloured run would report the run before it.
  QTextCursor cursor(dialog.edtSample->document());
  cursor.setPosition(position + 1);
  return cursor.charFormat().foreground().color();
}
constexpr int kFirstLine = 3;    // inside "Current Text Color"
// Positions count through the whole document, the line break included. "Current Text Color" takes
// 0 to 17 and its break 18, so a line right after it starts at 19 and position 30 is its character
// 11, in "Highlight".
constexpr int kSecondLine = 30;  // inside "Current Highlight Color"

// Makes a file that passes for an editor: the execute bits count, not the content, and a plain
// file such as notes.txt is refused by the editor check. Callers name folders they have not made,
// so this relies on WriteFile to create them.
void MakeProgram(const std::string& path) {
  ConfigFolder::WriteFile(QString::fromStdString(path), "#!/bin/sh\n");
  ::chmod(path.c_str(), 0755);
}

// Replaces the font and colour dialogs with queues of prepared answers, so a click on a font or
// colour button returns at once. Every request is recorded with the value it was opened on, which
// lets a test check both directions of the exchange.
class PreferencesTest : public DialogTest {
 protected:
  void SetUp() override {
    // The setter hands back the chooser it replaces, which is kept for TearDown. The lambda
    // captures this, so it must not stay installed after the fixture is gone.
    previousFont_ = SetFontChooser([this](QWidget*, const FontChoice& current) {
      fontRequests.push_back(current);
      std::optional<FontChoice> answer;
      // An empty queue answers like Cancel, as a queued nullopt does. A test therefore has to
      // queue an answer only for the clicks that should change something.
      if (!fontAnswers.empty()) {
        answer = fontAnswers.front();
        fontAnswers.pop_front();
      }
      return answer;
    });
    previousColor_ = SetColorChooser([this](QWidget*, const QColor& current) {
      colorRequests.push_back(current);
      std::optional<QColor> answer;
      if (!colorAnswers.empty()) {
        answer = colorAnswers.front();
        colorAnswers.pop_front();
      }
      return answer;
    });
  }
  // Puts the earlier choosers back before the base class cleans up, so nothing can call into this
  // fixture's queues afterwards.
  void TearDown() override {
    SetFontChooser(std::move(previousFont_));
    SetColorChooser(std::move(previousColor_));
    DialogTest::TearDown();
  }
  // Needs frm, so MakeWindow has to come first. The caller owns the dialog and can look at its
  // fields after OK or Cancel has hidden it.
  std::unique_ptr<TfrmPreferences> Open() {
    auto dialog = std::make_unique<TfrmPreferences>(*frm);
    ShowActive(dialog.get());
    return dialog;
  }

  // Each font or colour dialog shown takes the next answer (nothing: Cancel).
  std::deque<std::optional<FontChoice>> fontAnswers;
  std::deque<std::optional<QColor>> colorAnswers;
  // The values the dialogs were opened on, in click order, including those that ended in Cancel.
  std::vector<FontChoice> fontRequests;
  std::vector<QColor> colorRequests;

 private:
  FontChooser previousFont_;
  ColorChooser previousColor_;
};

// The cases share one configuration folder, and OK writes a store in each of them. The case
// without a store must therefore stay first; the later ones overwrite what the case before them
// left.
TEST_F(PreferencesTest, ShowsTheStoredSettingsWithTheLimitsPulledIntoTheirBoundsAndOKStoresThat) {
  struct Case {
    const char* what;
    std::string store;  // empty: no store file
    const char* shownLen;
    const char* shownMatches;
    QString matchFont, viewerFont, printFont;
    int storedLen, storedMatches;
  };
  // In the second case 0 is raised to 1, 0x2328 (9000) is cut to 5000, a ShowHint of 2 counts as
  // on, and the empty match font name gives the default face. In the third the string "55" is not
  // read as a number: the length falls back to 300, while the 7 after it is taken.
  const Case cases[] = {
      {"no store", "", "300", "500", "Fixedsys, 11 points", "Fixedsys, 11 points",
       "Arial, 10 points", 300, 500},
      {"out of the dialog's ranges",
       kStoreHead + "\"MaxMatchLen\"=dword:00000000\n\"MaxMatches\"=dword:00002328\n"
                    "\"ShowHint\"=dword:00000002\n\"MatchFontName\"=\"\"\n"
                    "\"PrintFontName\"=\"DejaVu Sans\"\n\"PrintFontSize\"=dword:0000000c\n",
       "1", "5000", "Fixedsys, 11 points", "Fixedsys, 11 points", "DejaVu Sans, 12 points", 1,
       5000},
      {"values of the wrong type",
       kStoreHead + "\"Editor\"=dword:00000001\n\"MaxMatchLen\"=\"55\"\n\"ShowHint\"=\"no\"\n"
                    "\"ViewerFontSize\"=\"9\"\n\"MaxMatches\"=dword:00000007\n",
       "300", "7", "Fixedsys, 11 points", "Fixedsys, 11 points", "Arial, 10 points", 300, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.store.empty()) {
      ASSERT_FALSE(config.StoreBytes());
    } else {
      config.WriteStore(c.store);
    }
    // Loading happens here, before the dialog exists, so this is where the boxes about bad values
    // come from. The recorder is not cleared between cases, which lets the check after the loop
    // count them all.
    MakeWindow();
    auto dialog = Open();
    EXPECT_EQ(dialog->txtMaxMatchLen->Text(), c.shownLen);
    EXPECT_EQ(dialog->txtMaxMatches->Text(), c.shownMatches);
    EXPECT_TRUE(dialog->chkShowHint->isChecked());
    EXPECT_EQ(dialog->txtEditor->Text().toStdString(), DefaultEditor());
    const std::pair<QLabel*, QString> labels[] = {{dialog->lblMatchFont, c.matchFont},
                                                  {dialog->lblViewerFont, c.viewerFont},
                                                  {dialog->lblPrintFont, c.printFont}};
    for (const auto& [label, text] : labels) {
      EXPECT_EQ(label->text(), text);
      // Written in that font: its size, and the named face where installed.
      EXPECT_EQ(label->font().pointSize(), text.section(", ", 1).section(' ', 0, 0).toInt());
      const QString family = text.section(", ", 0, 0);
      if (FontInstalled(family)) {
        EXPECT_EQ(label->font().family(), family);
      }
    }
    EXPECT_EQ(SampleColor(*dialog, kFirstLine), QColor(0, 0, 0));
    EXPECT_EQ(SampleColor(*dialog, kSecondLine), QColor(255, 0, 0));

    dialog->cmdOK->click();
    EXPECT_FALSE(dialog->isVisible());
    // Nothing was typed, yet OK writes the corrected values with their proper type: the stored
    // string "55" becomes the integer 300, and a ShowHint of 2 becomes 1.
    EXPECT_EQ(StoredValue("MaxMatchLen"), RegValue::Integer(c.storedLen));
    EXPECT_EQ(StoredValue("MaxMatches"), RegValue::Integer(c.storedMatches));
    EXPECT_EQ(StoredValue("ShowHint"), RegValue::Integer(1));
    EXPECT_EQ(frm->settings.MaxMatches, c.storedMatches);
  }
  // Numbers out of range and values of another type are each told once, in
  // one box per load, and the values after them are still read.
  ASSERT_EQ(recorder.boxes.size(), 2u);
  // The ShowHint of 2 and the empty font name are accepted without a message; just the two numbers
  // are reported.
  EXPECT_EQ(recorder.boxes[0].text,
            "The stored value of 'MaxMatchLen' (0) is outside the range 1 to 2000; 1 is used.\n\n"
            "The stored value of 'MaxMatches' (9000) is outside the range 1 to 5000; 5000 is used.");
  // The messages do not follow the order of the lines in the store: ViewerFontSize is written last
  // there but reported second.
  EXPECT_EQ(recorder.boxes[1].text,
            "Invalid data type for 'Editor'\n\nInvalid data type for 'ViewerFontSize'\n\n"
            "Invalid data type for 'MaxMatchLen'\n\nInvalid data type for 'ShowHint'");
}

// The bounds are applied in two places, on leaving the field and again in OK, and the leave flag
// tells them apart.
TEST_F(PreferencesTest, TypedLimitsArePulledIntoTheBoundsWhenLeftAndWhenStored) {
  MakeWindow();
  struct Case {
    bool lengthField;  // else the matches field
    const char* typed;
    bool leave;          // move the focus on before OK
    const char* shown;   // after leaving
    int stored;
  };
  // Text that is no number counts as the lower bound, not as the default: "abc" ends as 1, not
  // 300. Left in the field until OK it still shows "abc", but 1 is stored. A fraction is dropped,
  // so "12.7" gives 12.
  const Case cases[] = {
      {true, "9999", true, "2000", 2000},  {true, "0", true, "1", 1},
      {true, "abc", true, "1", 1},         {true, "abc", false, "abc", 1},
      {true, "12.7", true, "12", 12},      {true, "49", false, "49", 49},
      {false, "5001", true, "5000", 5000}, {false, "-3", true, "1", 1},
      {false, "", false, "", 1},           {false, "9000", false, "9000", 5000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.lengthField ? "length " : "matches ") + c.typed);
    // All cases use one window, so each dialog opens on what the case before stored. That does no
    // harm, as a case checks just the field it types into.
    auto dialog = Open();
    TRxSpinEdit* field = c.lengthField ? dialog->txtMaxMatchLen : dialog->txtMaxMatches;
    Type(field, QString::fromLatin1(c.typed));
    if (c.leave) FocusTo(dialog->chkShowHint);
    EXPECT_EQ(field->Text(), c.shown);
    // click() does not move the keyboard focus, so without the FocusTo above the field has not
    // been left when OK runs.
    dialog->cmdOK->click();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(StoredValue(c.lengthField ? "MaxMatchLen" : "MaxMatches"),
              RegValue::Integer(c.stored));
  }
}

TEST_F(PreferencesTest, EveryValueGoesThroughOKIntoTheStoreAndBackIntoTheWindow) {
  // One thread: a stored count above the machine's CPUs is refused, and
  // every machine has one.
  config.WriteStore(kStoreHead + "\"ExtractPassword\"=\"pw\"\n\"Threads\"=dword:00000001\n");
  MakeWindow();
  TempDir tools;
  // The space in the folder name is deliberate: the command typed below needs quotes around the
  // program, and they must survive the store and the reload.
  const std::string editor = tools.path() + "/my tools/edit";
  MakeProgram(editor);
  const QStringList families = QFontDatabase::families();
  // front() and back() below are undefined on an empty list, so the test stops here if no font is
  // installed.
  ASSERT_FALSE(families.isEmpty());
  const FontChoice matchFont{families.front(), 8};
  const FontChoice viewerFont{families.back(), 12};
  const FontChoice printFont{families.value(families.size() / 2), 9};
  // Answers are taken from the front, so their order must match the order of the clicks below:
  // match, viewer, print, then text colour and highlight.
  fontAnswers = {matchFont, viewerFont, printFont};
  colorAnswers = {QColor(0x12, 0x34, 0x56), QColor(0, 200, 0)};

  auto dialog = Open();
  Type(dialog->txtMaxMatchLen, "1234");
  Type(dialog->txtMaxMatches, "77");
  Type(dialog->txtContextLines, "4");
  dialog->chkShowHint->click();
  Type(dialog->txtEditor->Edit(), QString::fromStdString("\"" + editor + "\""));
  // Leaving the editor field runs its check. The program exists, so no box may appear, which is
  // confirmed after OK.
  FocusTo(dialog->txtMaxMatchLen);
  dialog->cmdMatchFont->click();
  dialog->cmdViewerFont->click();
  dialog->cmdPrintFont->click();
  dialog->cmdTextColor->click();
  dialog->cmdHighColor->click();
  // Each dialog opened on the value it changes; the labels and the sample
  // show the choices at once.
  EXPECT_EQ(fontRequests, (std::vector<FontChoice>{{"Fixedsys", 11}, {"Fixedsys", 11},
                                                   {"Arial", 10}}));
  EXPECT_EQ(colorRequests, (std::vector<QColor>{QColor(0, 0, 0), QColor(255, 0, 0)}));
  EXPECT_EQ(dialog->lblViewerFont->text(), FontText(viewerFont.family, 12));
  EXPECT_EQ(dialog->lblViewerFont->font().pointSize(), 12);
  EXPECT_EQ(SampleColor(*dialog, kFirstLine), QColor(0x12, 0x34, 0x56));
  EXPECT_EQ(SampleColor(*dialog, kSecondLine), QColor(0, 200, 0));

  dialog->cmdOK->click();
  EXPECT_FALSE(dialog->isVisible());
  EXPECT_EQ(dialog->result(), QDialog::Accepted);
  EXPECT_TRUE(recorder.boxes.empty());

  // Fields not set here keep their defaults, so the comparison with the window's settings also
  // shows that OK changed nothing else.
  Settings expected;
  expected.MaxMatchLen = 1234;
  expected.MaxMatches = 77;
  expected.ShowHint = false;
  expected.Editor = "\"" + editor + "\"";
  expected.MatchFontName = matchFont.family.toStdString();
  expected.MatchFontSize = 8;
  expected.ViewerFontName = viewerFont.family.toStdString();
  expected.ViewerFontSize = 12;
  expected.PrintFontName = printFont.family.toStdString();
  expected.PrintFontSize = 9;
  // Colours are stored with red in the lowest byte: red 0x12, green 0x34 and blue 0x56 make
  // 0x563412, and a green of 200 (0xc8) makes 0x00c800.
  expected.ViewerTextColor = 0x563412;
  expected.ViewerHighColor = 0x00c800;
  expected.Threads = 1;
  expected.ContextLines = 4;
  EXPECT_EQ(frm->settings, expected);
  EXPECT_FALSE(HintsShown());
  EXPECT_EQ(frm->lstLines1->font().family(), matchFont.family);
  EXPECT_EQ(frm->lstLines1->font().pointSize(), 8);

  // In the store with their types, beside the values the dialog leaves alone.
  const std::pair<const char*, RegValue> stored[] = {
      {"MaxMatchLen", RegValue::Integer(1234)},
      {"MaxMatches", RegValue::Integer(77)},
      {"ShowHint", RegValue::Integer(0)},
      {"Editor", RegValue::String(expected.Editor)},
      {"MatchFontName", RegValue::String(expected.MatchFontName)},
      {"MatchFontSize", RegValue::Integer(8)},
      {"ViewerFontName", RegValue::String(expected.ViewerFontName)},
      {"ViewerFontSize", RegValue::Integer(12)},
      {"PrintFontName", RegValue::String(expected.PrintFontName)},
      {"PrintFontSize", RegValue::Integer(9)},
      {"ViewerTextColor", RegValue::Integer(0x563412)},
      {"ViewerHighColor", RegValue::Integer(0x00c800)},
      {"ExtractPassword", RegValue::String("pw")},
      {"Threads", RegValue::Integer(1)},
      {"ContextLines", RegValue::Integer(4)},
  };
  for (const auto& [name, value] : stored) EXPECT_EQ(StoredValue(name), value) << name;

  // A program started afresh loads the same Settings and shows them again.
  SetHintsShown(true);
  auto later = MakeMainWindow();
  later->LoadSettings();
  EXPECT_EQ(later->settings, expected);
  EXPECT_EQ(later->ExtractPassword, "pw");
  // Hints were switched on just before this window was made, so finding them off shows that the
  // load itself applies the stored 0.
  EXPECT_FALSE(HintsShown());
  // The dialog was built on the old window, so it has to go before the next assignment destroys
  // that window.
  dialog.reset();
  frm = std::move(later);
  auto again = Open();
  EXPECT_EQ(again->txtMaxMatchLen->Text(), "1234");
  EXPECT_EQ(again->txtMaxMatches->Text(), "77");
  EXPECT_EQ(again->txtContextLines->Text(), "4");
  EXPECT_FALSE(again->chkShowHint->isChecked());
  EXPECT_EQ(again->txtEditor->Text().toStdString(), expected.Editor);
  EXPECT_EQ(again->lblPrintFont->text(), FontText(printFont.family, 9));
  EXPECT_EQ(SampleColor(*again, kSecondLine), QColor(0, 200, 0));
}

TEST_F(PreferencesTest, CancelKeepsNothingOfWhatWasTypedOrChosen) {
  config.WriteStore(kStoreHead + "\"MaxMatchLen\"=dword:00000064\n\"MatchFontName\"=\"Fixedsys\"\n");
  MakeWindow();
  const Settings before = frm->settings;
  // The store is compared byte for byte after Cancel, so even rewriting the same values in another
  // layout would fail.
  const std::optional<std::string> bytes = config.StoreBytes();
  // The first click on the highlight button gets green, the second gets Cancel.
  colorAnswers = {QColor(0, 255, 0), std::nullopt};
  fontAnswers = {FontChoice{QFontDatabase::families().value(0), 9}};

  auto dialog = Open();
  Type(dialog->txtMaxMatchLen, "777");
  dialog->chkShowHint->click();
  dialog->cmdHighColor->click();
  // Cancel in the colour dialog the next time keeps the colour chosen.
  dialog->cmdHighColor->click();
  // Chosen() reports the choices pending in the dialog; the window's settings still hold the old
  // ones at this point.
  EXPECT_EQ(dialog->Chosen().ViewerHighColor, 0x00ff00);
  EXPECT_EQ(SampleColor(*dialog, kSecondLine), QColor(0, 255, 0));
  dialog->cmdMatchFont->click();
  EXPECT_EQ(dialog->lblMatchFont->text(), FontText(QFontDatabase::families().value(0), 9));

  dialog->cmdCancel->click();
  EXPECT_FALSE(dialog->isVisible());
  EXPECT_EQ(dialog->result(), QDialog::Rejected);
  EXPECT_EQ(config.StoreBytes(), bytes);
  EXPECT_EQ(frm->settings, before);
  EXPECT_TRUE(HintsShown());

  auto again = Open();
  EXPECT_EQ(again->txtMaxMatchLen->Text(), "100");
  EXPECT_TRUE(again->chkShowHint->isChecked());
  EXPECT_EQ(SampleColor(*again, kSecondLine), QColor(255, 0, 0));
  EXPECT_EQ(again->lblMatchFont->text(), "Fixedsys, 11 points");
  EXPECT_TRUE(recorder.boxes.empty());
}

TEST_F(PreferencesTest, LeavingTheEditorFieldChecksWhatItNames) {
  MakeWindow();
  TempDir dir;
  MakeProgram(dir.path() + "/bin/myedit");
  MakeProgram(dir.path() + "/my tools/ed");
  ConfigFolder::WriteFile(QString::fromStdString(dir.path() + "/notes.txt"), "text");
  // Bare names such as "myedit" are looked up along this PATH, so the object has to live until the
  // last case has run.
  PathSetting path(dir.path() + "/bin");
  const std::string notProgram = "The specified file is not an executable program file";
  const std::string notFound = "The specified editor was not found";
  struct Case {
    std::string typed;
    std::string warning;  // empty: none
    std::string after;    // the field once left
  };
  // An empty field turns back into the default editor. Anything else stays as typed, warning or
  // not. A file without execute bits and a folder both exist, so they get the "not an executable"
  // text instead of "not found".
  const Case cases[] = {
      {"", "", DefaultEditor()},
      {dir.path() + "/notes.txt", notProgram, dir.path() + "/notes.txt"},
      {dir.path() + "/bin", notProgram, dir.path() + "/bin"},
      {dir.path() + "/bin/missing", notFound, dir.path() + "/bin/missing"},
      {"notepad.exe", notFound, "notepad.exe"},
      {"myedit", "", "myedit"},  // along PATH, as starting it finds it
      {dir.path() + "/bin/myedit", "", dir.path() + "/bin/myedit"},
      {"\"" + dir.path() + "/my tools/ed\"", "", "\"" + dir.path() + "/my tools/ed\""},
      {"myedit +%l:%c %f", "", "myedit +%l:%c %f"},  // a command is checked by its program
      {"\"" + dir.path() + "/my tools/ed\" -n %f", "", "\"" + dir.path() + "/my tools/ed\" -n %f"},
      {"missing +%l %f", notFound, "missing +%l %f"},
  };
  auto dialog = Open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    // Each case counts its own boxes, so those of the case before are dropped first.
    recorder.boxes.clear();
    Type(dialog->txtEditor->Edit(), QString::fromStdString(c.typed));
    FocusTo(dialog->txtMaxMatches);
    if (c.warning.empty()) {
      EXPECT_TRUE(recorder.boxes.empty());
    } else {
      ASSERT_EQ(recorder.boxes.size(), 1u);
      EXPECT_EQ(recorder.boxes[0].text.toStdString(), c.warning);
      EXPECT_EQ(recorder.boxes[0].caption, "Error");
      EXPECT_EQ(recorder.boxes[0].icon, BoxIcon::Exclamation);
      EXPECT_EQ(recorder.boxes[0].owner, dialog.get());
    }
    EXPECT_EQ(dialog->txtEditor->Text().toStdString(), c.after);
    // The warning must not pull the focus back to the editor field. The spin field may pass the
    // focus to a child widget, so either one counts.
    EXPECT_TRUE(dialog->txtMaxMatches->isAncestorOf(QApplication::focusWidget()) ||
                QApplication::focusWidget() == dialog->txtMaxMatches);
  }
  // A warning does not hold the value back: OK takes what the field holds.
  Type(dialog->txtEditor->Edit(), QString::fromStdString(dir.path() + "/bin/missing"));
  FocusTo(dialog->txtMaxMatches);
  dialog->cmdOK->click();
  EXPECT_FALSE(dialog->isVisible());
  EXPECT_EQ(StoredValue("Editor"), RegValue::String(dir.path() + "/bin/missing"));
  EXPECT_EQ(frm->settings.Editor, dir.path() + "/bin/missing");
}

TEST_F(PreferencesTest, AStoreThatCannotBeWrittenSaysSoAndTheDialogStaysOpenWithItsChoices) {
  struct Case {
    const char* what;
    std::function<void()> spoil;
    std::function<void()> mend;
  };
  const QString folder = config.StoreFolder();
  const Case cases[] = {
      {"a file where the store's folder goes",
       [&] { ConfigFolder::WriteFile(folder, "in the way"); },
       [&] { QFile::remove(folder); }},
      {"a read-only folder",
       [&] {
         config.WriteStore(kStoreHead + "\"MaxMatchLen\"=dword:00000064\n");
         ::chmod(folder.toLocal8Bit().constData(), 0555);
       },
       [&] { ::chmod(folder.toLocal8Bit().constData(), 0755); }},
  };
  // The dialog writes the store on this thread.
  const fixture::WithoutFileOverrides ordinaryUser;
  // Asked while ordinaryUser is in force, since the answer depends on the rights this thread has
  // now. If permission bits do not stop it, a read-only folder cannot make the write fail, and
  // that case is skipped.
  const bool bitsBypassed = fixture::PermissionBitsAreBypassed(config.Root().toStdString());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (std::string(c.what) == "a read-only folder" && bitsBypassed) {
      std::cout << "[ SKIPPED  ] " << c.what << ": permission bits do not stop this user\n";
      continue;
    }
    // The damage comes before the window is made, so the load meets it too; boxes from the load
    // are cleared before the click on OK.
    c.spoil();
    MakeWindow();
    const Settings before = frm->settings;
    const std::optional<std::string> bytes = config.StoreBytes();
    recorder.boxes.clear();
    auto dialog = Open();
    Type(dialog->txtMaxMatchLen, "42");
    dialog->chkShowHint->click();
    dialog->cmdOK->click();
    // Two choices were changed, but the click gives one box, not one for each value.
    ASSERT_EQ(recorder.boxes.size(), 1u);
    EXPECT_TRUE(recorder.boxes[0].text.startsWith("Failed to set data for 'MaxMatchLen'. The "))
        << recorder.boxes[0].text.toStdString();
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->txtMaxMatchLen->Text(), "42");
    EXPECT_FALSE(dialog->chkShowHint->isChecked());
    // A failed write must leave the window, the hints and the store as they were; the new choices
    // live in the dialog alone until a later OK succeeds.
    EXPECT_EQ(frm->settings, before);
    EXPECT_TRUE(HintsShown());
    EXPECT_EQ(config.StoreBytes(), bytes);

    // Once the store can be written, the same OK stores every choice.
    c.mend();
    dialog->cmdOK->click();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(StoredValue("MaxMatchLen"), RegValue::Integer(42));
    EXPECT_EQ(frm->settings.MaxMatchLen, 42);
    EXPECT_FALSE(HintsShown());
    // The next case expects hints to be on after its failed OK, and removing the folder gives it a
    // clean place to start.
    SetHintsShown(true);
    std::filesystem::remove_all(folder.toStdString());
  }
}

}  // namespace
}  // namespace gleaner::testing

namespace gleaner::testing {
namespace {

TEST_F(PreferencesTest, TheEditorPresetsOfferTheEditorsFoundAndFillTheField) {
  MakeWindow();
  TempDir dir;
  MakeProgram(dir.path() + "/bin/emacs");
  MakeProgram(dir.path() + "/bin/kate");
  // With PATH set to this folder, editors installed on the machine cannot slip into the list.
  PathSetting path(dir.path() + "/bin");
  auto dialog = Open();
  QStringList offered;
  for (int i = 0; i < dialog->cboEditorPreset->count(); ++i) offered << dialog->cboEditorPreset->itemText(i);
  EXPECT_EQ(offered, (QStringList{"Kate", "Emacs"}));  // in the presets' order, only those found
  EXPECT_EQ(dialog->cboEditorPreset->currentIndex(), -1);

  // The signal is emitted by hand because setting the index from code does not send activated.
  // Index 1 counts in the list offered, where it is Emacs, not in the full set of presets.
  emit dialog->cboEditorPreset->activated(1);
  EXPECT_EQ(dialog->txtEditor->Text(), QStringLiteral("emacs +%l:%c %f"));
  dialog->cmdOKClick();
  EXPECT_TRUE(recorder.boxes.empty());
  // Stops the test if nothing was stored, as the next line dereferences the optional.
  ASSERT_TRUE(StoredValue("Editor").has_value());
  EXPECT_EQ(StoredValue("Editor")->text, "emacs +%l:%c %f");
}

}  // namespace
}  // namespace gleaner::testing
