// Loading the Settings into the main window from a real store file, and
// saving the current search into it.
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHelpEvent>
#include <QLineEdit>

#include <sys/stat.h>

#include <QDir>

#include "common/deadline.h"
#include "platform/registry/SavedSearchStore.h"
#include "platform/widgets/DirectoryListBox.h"
#include "platform/widgets/FixedPitch.h"
#include "platform/widgets/HintSwitch.h"
#include "platform/widgets/ListView.h"
#include "platform/widgets/StoredFont.h"
#include "tests/platform/registry/store_fixture.h"
#include "ui/ui_fixture.h"

namespace gleaner::testing {
namespace {

// Runs a main window against a store in a ConfigFolder, in both directions. The loading tests
// write a store file, or leave it out, let show() or LoadSettings() read it, and then check the
// settings, the list font, the hint switch and the boxes caught by BoxRecorder. The saving tests
// fill the search fields, call SaveSearch1Click() and read the store back through TRegistry or
// ReadSavedSearches(). In both, the folder and the recorder stand before the window is made.
const std::string kKeyLine = "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software\\Sifter]\n";

// Whether a tool-tip request reaches WIDGET at all.
bool HintReaches(QWidget* widget) {
  // Returning true for every event ends its handling at the probe, so the widget never acts on the
  // request itself. A filter on the application runs before one on the widget, so a request
  // stopped there leaves seen false.
  struct Probe : QObject {
    bool seen = false;
    bool eventFilter(QObject*, QEvent* event) override {
      if (event->type() == QEvent::ToolTip) seen = true;
      return true;
    }
  } probe;
  widget->installEventFilter(&probe);
  QHelpEvent request(QEvent::ToolTip, QPoint(1, 1), widget->mapToGlobal(QPoint(1, 1)));
  QApplication::sendEvent(widget, &request);
  // The probe lives on the stack, so it is taken off before it goes, and the widget gets its own
  // events again.
  widget->removeEventFilter(&probe);
  return probe.seen;
}

TEST(LoadSettings, WithNoStoreEveryDefaultAndNoMessage) {
  ConfigFolder config;
  BoxRecorder recorder;
  auto frm = MakeMainWindow();
  frm->settings.MaxMatches = 0;  // shows that the load itself sets it
  frm->show();                   // the load is the last step of showing
  EXPECT_TRUE(recorder.boxes.empty());
  EXPECT_EQ(frm->settings.MaxMatchLen, 300);
  EXPECT_EQ(frm->settings.MaxMatches, 500);
  EXPECT_EQ(frm->settings.MatchFontName, "Fixedsys");
  EXPECT_EQ(frm->ExtractPassword, kDefaultExtractPassword);
  EXPECT_TRUE(HintsShown());
  EXPECT_TRUE(HintReaches(frm->txtFilespec));
  // Fixedsys is not installed here: a fixed-pitch face at 11 points.
  ASSERT_FALSE(FontInstalled("Fixedsys"));
  EXPECT_EQ(frm->lstLines1->font().pointSize(), 11);
  EXPECT_TRUE(EvenAdvances(frm->lstLines1->font())) << frm->lstLines1->font().family().toStdString();
  // A load only reads: with no store it must not make the folder either.
  EXPECT_FALSE(QFileInfo::exists(config.StoreFolder()));
}

TEST(LoadSettings, StoredValuesReachTheWindow) {
  ConfigFolder config;
  // The numbers are hexadecimal: 00001194 is 4500 and 0000ff00 is the 0xff00 expected below.
  config.WriteStore(kKeyLine +
                    "\"MatchFontName\"=\"DejaVu Sans Mono\"\n\"MatchFontSize\"=dword:00000009\n"
                    "\"MaxMatches\"=dword:00001194\n\"ShowHint\"=dword:00000000\n"
                    "\"Threads\"=dword:00000001\n\"ExtractPassword\"=\"pw\"\n"
                    "\"ViewerHighColor\"=dword:0000ff00\n");
  BoxRecorder recorder;
  auto frm = MakeMainWindow();
  frm->LoadSettings();
  EXPECT_TRUE(recorder.boxes.empty());
  EXPECT_EQ(frm->settings.MaxMatches, 4500);
  EXPECT_EQ(frm->settings.Threads, 1);
  EXPECT_EQ(frm->settings.ViewerHighColor, 0xff00);
  EXPECT_EQ(frm->ExtractPassword, "pw");
  EXPECT_EQ(frm->lstLines1->font().family(), "DejaVu Sans Mono");
  EXPECT_EQ(frm->lstLines1->font().pointSize(), 9);
  EXPECT_FALSE(HintsShown());
  EXPECT_FALSE(HintReaches(frm->txtFilespec));
  // The switch is not held by frm and outlives it, and other tests expect the hints to be on.
  SetHintsShown(true);
}

TEST(LoadSettings, AStringOfTheWrongTypeIsToldOnceAndTheRestIsRead) {
  ConfigFolder config;
  // The types are wrong both ways round, a number for a name and a string for a number. The two
  // good values after them must still be read: 00000064 is 100, and a ShowHint of 2 counts as on.
  config.WriteStore(kKeyLine +
                    "\"MatchFontName\"=dword:00000001\n\"MaxMatchLen\"=\"55\"\n"
                    "\"MaxMatches\"=dword:00000064\n\"ShowHint\"=dword:00000002\n");
  BoxRecorder recorder;
  auto frm = MakeMainWindow();
  frm->LoadSettings();
  ASSERT_EQ(recorder.boxes.size(), 1u);
  // Both complaints share one box, with a blank line between them.
  EXPECT_EQ(recorder.boxes[0].text, "Invalid data type for 'MatchFontName'\n\nInvalid data type for 'MaxMatchLen'");
  EXPECT_EQ(recorder.boxes[0].owner, frm.get());
  EXPECT_EQ(frm->settings.MatchFontName, "Fixedsys");
  EXPECT_EQ(frm->settings.MaxMatchLen, 300);
  EXPECT_EQ(frm->settings.MaxMatches, 100);
  EXPECT_TRUE(HintsShown());
}

TEST(LoadSettings, ADamagedStoreStartsWithTheDefaultsAndIsKeptAside) {
  ConfigFolder config;
  // The number stops after four of its eight digits, as in a file cut short.
  const std::string damaged = kKeyLine + "\"MaxMatches\"=dword:0000";
  config.WriteStore(damaged);
  BoxRecorder recorder;
  auto frm = MakeMainWindow();
  frm->show();
  ASSERT_EQ(recorder.boxes.size(), 1u);
  EXPECT_EQ(recorder.boxes[0].caption, "Settings File Error");  // not just the program's name
  const std::string text = recorder.boxes[0].text.toStdString();
  EXPECT_NE(text.find(config.StorePath().toStdString()), std::string::npos) << text;
  EXPECT_NE(text.find((config.StorePath() + ".damaged").toStdString()), std::string::npos) << text;
  EXPECT_EQ(frm->settings.MaxMatches, 500);
  EXPECT_EQ(ConfigFolder::FileBytes(config.StorePath() + ".damaged"), damaged);
  // A second load must not tell of the same damage again, so the count stays at one.
  frm->LoadSettings();
  EXPECT_EQ(recorder.boxes.size(), 1u);
}

TEST(LoadSettings, AStoreThatIsNoRegularFileIsToldAndTheWindowStartsWithTheDefaults) {
  const fixture::Deadline bound;  // a FIFO read the ordinary way never returns
  for (const char* kind : {"FIFO", "folder"}) {
    SCOPED_TRACE(kind);
    ConfigFolder config;
    // mkfifo() makes no parent folders, so the store's folder has to be there first.
    QDir().mkpath(config.StoreFolder());
    if (std::string(kind) == "FIFO") {
      ASSERT_EQ(::mkfifo(config.StorePath().toLocal8Bit().constData(), 0600), 0);
    } else {
      QDir().mkpath(config.StorePath());
    }
    BoxRecorder recorder;
    auto frm = MakeMainWindow();
    frm->show();
    ASSERT_EQ(recorder.boxes.size(), 1u);
    const std::string text = recorder.boxes[0].text.toStdString();
    EXPECT_NE(text.find("\"" + config.StorePath().toStdString() + "\" could not be opened (it is a " +
                        (std::string(kind) == "FIFO" ? "FIFO" : "folder") + ", not a regular file)"),
              std::string::npos)
        << text;
    EXPECT_EQ(frm->settings.MaxMatches, 500);
    EXPECT_TRUE(QFileInfo(config.StorePath()).exists());  // left as it is
  }
}

// Starts each test with a search that can be saved, so a test changes only the field it is about.
class SaveSearchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    frm = MakeMainWindow();
    frm->cboSearch->setEditText("fo+");
    frm->txtFilespec->setText("*.txt");
  }
  std::string Stored() const {
    TRegistry registry;
    if (!registry.OpenKeyReadOnly(kSettingsKey)) return "<none>";
    return ReadString(registry.Key(), kSearchesValue).text;
  }
  ConfigFolder config;
  BoxRecorder recorder;
  // Declared last, so it is destroyed first, while the recorder and the folder still stand.
  std::unique_ptr<TfrmMain> frm;
};

TEST_F(SaveSearchTest, SavesTheSearchWithItsLettersAndSaysSo) {
  TempDir dir;
  const std::string folder = dir.Make("Größe");
  ASSERT_TRUE(frm->Dir1->SetDirectory(folder));
  frm->chkSearchListed->setChecked(true);  // never saved
  frm->SaveSearch1Click();
  ASSERT_EQ(recorder.boxes.size(), 1u);
  EXPECT_EQ(recorder.boxes[0].text, "Search saved");
  EXPECT_EQ(recorder.boxes[0].caption, "Message");
  EXPECT_EQ(recorder.boxes[0].icon, BoxIcon::Information);
  // One record: folder, text, masks and option letters with 0x7f between them, ended by the bytes
  // c2 80. The literal is split after the first \x7f because the f of "fo+" would be read as one
  // more hex digit.
  EXPECT_EQ(Stored(), folder + "\x7f" "fo+\x7f*.txt\x7fXB\x7f\xc2\x80");

  for (QCheckBox* box : {frm->chkInclSub, frm->chkSearchZip, frm->chkCase, frm->chkWord,
                         frm->chkLiteral}) {
    box->setChecked(true);
  }
  frm->SaveSearch1Click();
  for (QCheckBox* box : {frm->chkTextFiles, frm->chkBinaryFiles, frm->chkInclSub,
                         frm->chkSearchZip, frm->chkCase, frm->chkWord, frm->chkLiteral}) {
    box->setChecked(false);
  }
  frm->SaveSearch1Click();
  const std::vector<SavedSearch> saved = ReadSavedSearches().searches;
  // Saving the same text again adds a record instead of replacing one, and the newest comes first:
  // no letters with all seven boxes off, then all seven letters, then the XB of the untouched
  // boxes.
  ASSERT_EQ(saved.size(), 3u);
  EXPECT_EQ(saved[0].Options, "");
  EXPECT_EQ(saved[1].Options, "XBIZCWL");
  EXPECT_EQ(saved[2].Options, "XB");
}

TEST_F(SaveSearchTest, BlankFieldsAreRefusedAndNothingIsStored) {
  frm->SaveSearch1Click();
  // One good save comes first, so the refusals are checked against a list that already holds
  // something.
  const std::string before = Stored();
  // The plus turns each lambda into a plain function pointer; without it the two have different
  // types and the list cannot be deduced.
  for (auto blank : {+[](TfrmMain& f) { f.cboSearch->setEditText(""); },
                     +[](TfrmMain& f) { f.txtFilespec->setText(""); }}) {
    // Both fields are filled again, so just one is blank in each round.
    frm->cboSearch->setEditText("x");
    frm->txtFilespec->setText("*.*");
    blank(*frm);
    recorder.boxes.clear();
    frm->SaveSearch1Click();
    ASSERT_EQ(recorder.boxes.size(), 1u);
    EXPECT_EQ(recorder.boxes[0].text,
              "Search text and/ or file specification is blank - cannot save");
    EXPECT_EQ(recorder.boxes[0].caption, "Error");
    EXPECT_EQ(Stored(), before);
  }
}

TEST_F(SaveSearchTest, AFieldHoldingATerminatorIsRefusedWithAnError) {
  // U+0080 is c2 80 in UTF-8, the bytes that end a record, so storing it would cut the record in
  // two.
  frm->cboSearch->setEditText(QString::fromUtf8("a\xc2\x80" "b"));
  frm->SaveSearch1Click();
  ASSERT_EQ(recorder.boxes.size(), 1u);
  EXPECT_EQ(recorder.boxes[0].caption, "Error");
  EXPECT_TRUE(recorder.boxes[0].text.contains("search text"));
  EXPECT_EQ(Stored(), "<none>");
}

TEST_F(SaveSearchTest, AStoreThatCannotBeWrittenSaysSoAndNotSaved) {
  // A plain file where the folder belongs makes creating the folder fail, whatever rights the user
  // has.
  ConfigFolder::WriteFile(config.StoreFolder(), "in the way");
  frm->SaveSearch1Click();
  // One box only: the failure must not be followed by "Search saved".
  ASSERT_EQ(recorder.boxes.size(), 1u);
  EXPECT_EQ(recorder.boxes[0].text, "Failed to set data for 'Searches'. The folder \"" + config.StoreFolder() +
                                        "\" cannot be made.");
}

}  // namespace
}  // namespace gleaner::testing
