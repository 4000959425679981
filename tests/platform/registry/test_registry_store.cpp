// The settings store as a real file in a temporary configuration folder:
// where it lives, what a write leaves, damaged files set aside byte for
// byte, writes that fail or are cut off, and two processes saving at once.
#include <QFileInfo>
#include <QProcess>
#include <csignal>
#include <filesystem>
#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>

#include <sys/stat.h>

#include <QDir>
#include <functional>

#include "common/deadline.h"
#include "common/without_file_overrides.h"
#include "core/settings/saved_searches.h"
#include "platform/registry/SavedSearchStore.h"
#include "store_fixture.h"

namespace gleaner::testing {
namespace {

// A child process started by the test below saves this many searches.
constexpr int kChildSaves = 20;

// Runs before main when the test program is started as such a child.
const bool kRanAsSavingChild = [] {
  // In an ordinary run the variable is unset, so this yields false and the tests start as usual.
  // In a child its value becomes part of every directory saved below.
  const char* name = std::getenv("GLEANER_TEST_SAVING_CHILD");
  if (name == nullptr) return false;
  // Each search is a save of its own, which gives the two children twenty chances each to meet at
  // the store.
  for (int n = 0; n < kChildSaves; ++n) {
    // The directory tells the children apart and the text carries the order: child "one" saves
    // "/child/one" with "text 0" up to "text 19".
    const SavedSearch search{"/child/" + std::string(name), "text " + std::to_string(n), "*.*",
                             "X"};
    // The exit code is how a failed save reaches the parent, which expects 0 from both children.
    if (AddSavedSearch(search).error) std::_Exit(1);
  }
  // Leaving here keeps main from running. A child that went on would run the whole test program,
  // including the test that starts children.
  std::_Exit(0);
}();

// The number is hexadecimal: dword:00000064 reads back as 100. The second key belongs to nobody
// here and shows whether a save keeps what it did not open.
const std::string kGoodStore =
    "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software\\Sifter]\n\"MaxMatches\"=dword:00000064\n"
    "\"ExtractPassword\"=\"mine\"\n\n[HKEY_LOCAL_MACHINE\\Software\\Else]\n\"K\"=\"v\"\n\n";

// MaxMatchLen has to stay the first value written, because the tests of failing writes expect the
// message to name it. 77 is stored as dword:0000004d.
void WriteSettingValue(TRegistry& registry) {
  registry.Write("MaxMatchLen", RegValue::Integer(77));
  registry.Write("Editor", RegValue::String("kate"));
}

// Three registry objects take turns on one path: a reader that finds nothing, a writer that makes
// folder and file, and a second reader that gets the value back from disk.
TEST(SettingsStore, LivesInTheConfigFolderAndIsMadeOnlyByAWrite) {
  ConfigFolder config;
  EXPECT_EQ(SettingsStorePath(), config.StorePath());
  TRegistry reader;
  // A store that does not exist is no damage: the open fails, no report is left, and the folder is
  // not made as a side effect.
  EXPECT_FALSE(reader.OpenKeyReadOnly(kSettingsKey));
  EXPECT_FALSE(reader.TakeDamageReport());
  EXPECT_FALSE(QFileInfo::exists(config.StoreFolder()));

  TRegistry writer;
  EXPECT_TRUE(writer.OpenKey(kSettingsKey, true));
  WriteSettingValue(writer);
  // CloseKey tells how the write went: nothing on success, else the reason. The file is therefore
  // looked at after it.
  EXPECT_EQ(writer.CloseKey(), std::nullopt);
  // The whole file is compared, so the header, the blank lines, the order of the values and the
  // eight hex digits are all fixed by this test.
  EXPECT_EQ(config.StoreBytes(),
            "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software\\Sifter]\n"
            "\"MaxMatchLen\"=dword:0000004d\n\"Editor\"=\"kate\"\n\n");
  namespace fs = std::filesystem;
  // The mask keeps the nine permission bits and drops set-id and sticky bits. What remains must be
  // 0600 for the file and 0700 for the folder, closed to other users.
  EXPECT_EQ(fs::status(config.StorePath().toStdString()).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(fs::status(config.StoreFolder().toStdString()).permissions() & fs::perms::all,
            fs::perms::owner_all);
  // The lock lies beside the store while a write needs it and must be gone once the key is closed.
  EXPECT_FALSE(QFileInfo::exists(config.StorePath() + ".lock"));

  TRegistry again;
  ASSERT_TRUE(again.OpenKeyReadOnly(kSettingsKey));
  EXPECT_EQ(ReadInteger(again.Key(), "MaxMatchLen"), 77);
}

TEST(SettingsStore, AWriteKeepsWhatItDidNotChange) {
  ConfigFolder config;
  config.WriteStore(kGoodStore);
  TRegistry registry;
  ASSERT_TRUE(registry.OpenKey(kSettingsKey, true));
  WriteSettingValue(registry);
  ASSERT_EQ(registry.CloseKey(), std::nullopt);
  // The bytes on disk are parsed directly instead of through another TRegistry, so the check does
  // not lean on the object that wrote them.
  const ParsedRegStore parsed = ParseRegStore(*config.StoreBytes());
  ASSERT_FALSE(parsed.error);
  const RegKey* key = parsed.store.Find(kSettingsKey);
  ASSERT_NE(key, nullptr);
  EXPECT_EQ(ReadInteger(*key, "MaxMatches"), 100);
  EXPECT_EQ(ReadString(*key, "ExtractPassword").text, "mine");
  EXPECT_EQ(ReadInteger(*key, "MaxMatchLen"), 77);
  // This key was not opened by the writer, so it survives only if the save carries the entire
  // store over and not just the opened key.
  ASSERT_NE(parsed.store.Find("Software\\Else"), nullptr);
}

TEST(SettingsStore, NothingWrittenLeavesTheFileAlone) {
  ConfigFolder config;
  // The extra comment line makes the byte comparison strict: a rewrite that kept all the values
  // but lost the line would still be noticed.
  config.WriteStore(kGoodStore + "; a note of mine\n");
  TRegistry registry;
  // Opening for writing without a Write must not count as a change, so CloseKey has nothing to
  // save.
  registry.OpenKey(kSettingsKey, true);
  EXPECT_EQ(registry.CloseKey(), std::nullopt);
  EXPECT_EQ(config.StoreBytes(), kGoodStore + "; a note of mine\n");
}

TEST(SettingsStore, ADamagedFileIsSetAsideByteForByteAndToldOnce) {
  // The first case gives its length, 11, because it starts with a NUL that would otherwise end the
  // string at once. Others stop in the middle of a number, exceed the line limit by their length,
  // or hold a lone E9 byte, which is not valid UTF-8.
  const std::string cases[] = {
      std::string("\x00\x01garbage\xff\xfe", 11),
      "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software\\Sifter]\n\"MaxMatches\"=dword:000",
      "REGEDIT4\n[HKEY_LOCAL_MACHINE\\Software\\Sifter]\n[" + std::string(kMaxRegLineBytes + 1, 'e') + "]\n",
      "REGEDIT4\n[HKEY_LOCAL_MACHINE\\Software\\Sifter]\n\"Editor\"=\"caf\xe9\"\n",
      "",
  };
  for (const std::string& damaged : cases) {
    // Sixty characters are enough to tell the cases apart; the overlong line would flood the
    // output.
    SCOPED_TRACE(damaged.substr(0, 60));
    ConfigFolder config;
    config.WriteStore(damaged);
    TRegistry registry;
    EXPECT_FALSE(registry.OpenKeyReadOnly(kSettingsKey));
    // Taking the report also clears it, which the second call further down relies on when it
    // expects nothing.
    const std::optional<std::string> report = registry.TakeDamageReport();
    ASSERT_TRUE(report);
    const QString aside = config.StorePath() + ".damaged";
    EXPECT_NE(report->find(config.StorePath().toStdString()), std::string::npos) << *report;
    EXPECT_NE(report->find(aside.toStdString()), std::string::npos) << *report;
    // The file is moved, not copied: the bytes are found under the new name and the old path is
    // empty afterwards.
    EXPECT_EQ(ConfigFolder::FileBytes(aside), damaged);
    EXPECT_FALSE(QFileInfo::exists(config.StorePath()));
    EXPECT_FALSE(registry.TakeDamageReport());

    // A fresh object now meets a missing store rather than a damaged one, so the user is not told
    // a second time.
    TRegistry next;
    EXPECT_FALSE(next.OpenKeyReadOnly(kSettingsKey));
    EXPECT_FALSE(next.TakeDamageReport());
  }
}

// Another program rewriting the file in place: what the first read took for
// damage is read again, and the file is set aside only when two reads agree.
TEST(SettingsStore, AFileBeingRewrittenIsReadAgainAndSetAsideOnlyWhenTwoReadsAgree) {
  // The text stops after three of the eight digits of a number, as a reader sees it when another
  // program is halfway through writing.
  const std::string cut = "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software\\Sifter]\n\"MaxMatches\"=dword:000";
  const struct {
    const char* what;
    bool forWriting;
    bool settles;  // the rewrite ends before the next read; else it never does
  } cases[] = {
      {"read-only, the rewrite ends", false, true},
      {"for writing, the rewrite ends", true, true},
      {"read-only, never the same twice", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ConfigFolder config;
    config.WriteStore(cut);
    int rereads = 0;
    // The hook runs between two reads of the same open and plays the other program. It holds
    // references to locals of this round, so it must be cleared before the round ends.
    TRegistry::SetBeforeRereadHookForTesting([&] {
      ++rereads;
      // When the rewrite does not settle, each call writes one more zero: the first ends in "0x",
      // the second in "00x". Two reads in a row therefore never see the same bytes.
      config.WriteStore(c.settles ? kGoodStore : cut + std::string(static_cast<size_t>(rereads), '0') + "x");
    });
    TRegistry registry;
    const bool opened = c.forWriting ? registry.OpenKey(kSettingsKey, true) : registry.OpenKeyReadOnly(kSettingsKey);
    TRegistry::SetBeforeRereadHookForTesting({});
    EXPECT_GE(rereads, 1);
    // Neither kind of case may set the file aside: one becomes readable, the other never gives two
    // equal reads.
    EXPECT_FALSE(QFileInfo::exists(config.StorePath() + ".damaged"));
    EXPECT_TRUE(QFileInfo::exists(config.StorePath()));
    const std::optional<std::string> report = registry.TakeDamageReport();
    if (c.settles) {
      EXPECT_TRUE(opened);
      EXPECT_EQ(ReadInteger(registry.Key(), "MaxMatches"), 100);
      EXPECT_FALSE(report) << *report;
    } else {
      // With no agreement between reads the open gives up, and the report speaks of the changing
      // file instead of damage.
      EXPECT_FALSE(opened);
      ASSERT_TRUE(report);
      EXPECT_NE(report->find("changed each time it was read"), std::string::npos) << *report;
    }
    registry.CloseKey();
  }
}

// What a save would otherwise change without a word is told once, a copy is
// kept, and no saved search that could be read is lost.
TEST(SettingsStore, AKeyOrValueWrittenTwiceOrANulInATextIsToldOnceAndACopyKept) {
  const std::string head = "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software\\Sifter]\n";
  // One saved search: directory, text, mask and options, each followed by 7F, with C2 80 closing
  // the search.
  const std::string first = "\"Searches\"=\"/a\x7f" "one\x7f*.*\x7fX\x7f\xc2\x80\"\n";
  const std::string second = "\"Searches\"=\"/b\x7f" "two\x7f*.c\x7fX\x7f\xc2\x80\"\n";
  const struct {
    const char* what;
    std::string store;
    const char* told;
    std::vector<std::string> searches;  // the texts, newest first
  } cases[] = {
      {"the key written twice", head + first + "\n" + head.substr(10) + second,
       "line 6: the key [HKEY_LOCAL_MACHINE\\Software\\Sifter] is written twice; its values are joined; "
       "line 7: the value \"Searches\" is written twice; the later one is used",
       {"two", "one"}},
      {"a value written twice", head + first + second,
       "line 5: the value \"Searches\" is written twice; the later one is used", {"two", "one"}},
      {"a NUL in a text", head + "\"Editor\"=\"vi" + std::string(1, '\0') + "m\"\n" + first,
       "line 4: the text of \"Editor\" holds a NUL character; it is cut there", {"one"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ConfigFolder config;
    config.WriteStore(c.store);
    TRegistry registry;
    // Unlike a damaged file, a doubtful one still opens, and the report comes along with a usable
    // key.
    ASSERT_TRUE(registry.OpenKeyReadOnly(kSettingsKey));
    const std::optional<std::string> report = registry.TakeDamageReport();
    ASSERT_TRUE(report);
    EXPECT_NE(report->find(c.told), std::string::npos) << *report;
    EXPECT_NE(report->find((config.StorePath() + ".damaged").toStdString()), std::string::npos) << *report;
    EXPECT_EQ(ConfigFolder::FileBytes(config.StorePath() + ".damaged"), c.store);
    std::vector<std::string> texts;
    // For two "Searches" values the lists are joined with the later value's first. That is why
    // "two" is expected before "one" although the report says the later value is used.
    for (const SavedSearch& search : ParseSearches(ReadString(registry.Key(), kSearchesValue).text)) {
      texts.push_back(search.SearchText);
    }
    EXPECT_EQ(texts, c.searches);

    TRegistry again;  // told once, not at every read
    ASSERT_TRUE(again.OpenKeyReadOnly(kSettingsKey));
    EXPECT_FALSE(again.TakeDamageReport());
    // A save writes what was read, and the file reads clean again.
    ASSERT_TRUE(again.OpenKey(kSettingsKey, true));
    // A save needs at least one Write; without it CloseKey would leave the doubtful file as it is.
    again.Write("MaxMatches", RegValue::Integer(9));
    ASSERT_EQ(again.CloseKey(), std::nullopt);
    EXPECT_TRUE(ParseRegStore(*config.StoreBytes()).doubts.empty());
    // Clean syntax is not enough: the saved file must still hold as many searches as were read,
    // two in the doubled cases and one in the other.
    EXPECT_EQ(ParseSearches(ReadString(*ParseRegStore(*config.StoreBytes()).store.Find(kSettingsKey), kSearchesValue).text).size(),
              c.searches.size());
  }
}

TEST(SettingsStore, ASecondDamagedFileDoesNotReplaceTheFirstOneKept) {
  ConfigFolder config;
  config.WriteStore("first damaged");
  TRegistry first;
  first.OpenKeyReadOnly(kSettingsKey);
  // The first read has moved its file to ".damaged", so this makes a new store at the old path.
  config.WriteStore("second damaged");
  TRegistry second;
  // Opening for writing succeeds even on a damaged store: the file is set aside under the next
  // free name and the write starts a new one.
  ASSERT_TRUE(second.OpenKey(kSettingsKey, true));
  const auto report = second.TakeDamageReport();
  ASSERT_TRUE(report);
  EXPECT_NE(report->find("settings.reg.damaged-2"), std::string::npos) << *report;
  WriteSettingValue(second);
  EXPECT_EQ(second.CloseKey(), std::nullopt);
  EXPECT_EQ(ConfigFolder::FileBytes(config.StorePath() + ".damaged"), "first damaged");
  EXPECT_EQ(ConfigFolder::FileBytes(config.StorePath() + ".damaged-2"), "second damaged");
  EXPECT_FALSE(ParseRegStore(*config.StoreBytes()).error);
}

TEST(SettingsStore, AFailedWriteSaysWhyAndChangesNothing) {
  const fixture::Deadline bound;  // a FIFO read or a lock waited on would hang here
  struct Case {
    const char* what;
    // Runs after the configuration folder is made and before the registry is opened, and puts the
    // obstacle in place.
    std::function<void(const ConfigFolder&)> spoil;
    const char* why;
  };
  const Case cases[] = {
      // No folder, no lock, no write, also for root.
      {"a file where the store's folder goes",
       [](const ConfigFolder& config) { ConfigFolder::WriteFile(config.StoreFolder(), "in the way"); },
       "Sifter\" cannot be made."},
      {"a folder where the lock goes",
       [](const ConfigFolder& config) { QDir().mkpath(config.StorePath() + ".lock"); },
       "settings.reg.lock\" cannot be used: it is a folder, not a regular file."},
      {"a FIFO where the store goes",
       [](const ConfigFolder& config) {
         // The store's folder has to be made first, since neither ConfigFolder nor mkfifo creates
         // it.
         QDir().mkpath(config.StoreFolder());
         ::mkfifo(config.StorePath().toLocal8Bit().constData(), 0600);
       },
       "settings.reg\" could not be read."},
      {"a dangling link where the store goes",
       [](const ConfigFolder& config) {
         QDir().mkpath(config.StoreFolder());
         // The first argument is the target and the second the link, so the store's path points at
         // a file that is not there.
         QFile::link(config.Root() + "/nowhere", config.StorePath());
       },
       "settings.reg\" cannot be written: it is a link to a file that does not exist."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ConfigFolder config;
    c.spoil(config);
    // The type is taken through links, so the dangling link counts as not found. Finding the same
    // type afterwards shows that the FIFO was not replaced and the link's target not made.
    const auto before = std::filesystem::status(config.StorePath().toStdString()).type();
    TRegistry registry;
    // The result is not checked, because the failure is expected from CloseKey.
    registry.OpenKey(kSettingsKey, true);
    WriteSettingValue(registry);
    const std::optional<std::string> failure = registry.CloseKey();
    ASSERT_TRUE(failure);
    // Searching backwards from position 0 can match only at the start, so this tests the beginning
    // of the message.
    EXPECT_EQ(failure->rfind("Failed to set data for 'MaxMatchLen'. ", 0), 0u) << *failure;
    EXPECT_NE(failure->find(c.why), std::string::npos) << *failure;
    EXPECT_EQ(std::filesystem::status(config.StorePath().toStdString()).type(), before);
    // A write that followed the dangling link would have created this file.
    EXPECT_FALSE(QFileInfo::exists(config.Root() + "/nowhere"));
  }
}

TEST(SettingsStore, AReadOnlyFolderRefusesTheWriteAndKeepsTheOldFile) {
  ConfigFolder config;
  const fixture::WithoutFileOverrides ordinaryUser;  // the store is written on this thread
  // For a user whom permission bits do not hold back, such as root, the write would succeed and
  // the test would prove nothing.
  if (fixture::PermissionBitsAreBypassed(config.Root().toStdString())) {
    GTEST_SKIP() << "permission bits do not stop this user";
  }
  config.WriteStore(kGoodStore);
  // Without the write bit the store can still be read, but no lock file can be made beside it, and
  // the lock is what the message names. The store had to be written before this.
  QFile::setPermissions(config.StoreFolder(), QFile::ReadOwner | QFile::ExeOwner);
  TRegistry registry;
  registry.OpenKey(kSettingsKey, true);
  WriteSettingValue(registry);
  EXPECT_EQ(registry.CloseKey(), "Failed to set data for 'MaxMatchLen'. The lock file \"" +
                                     config.StorePath().toStdString() +
                                     ".lock\" cannot be used: Permission denied.");
  // The write bit is given back so that the temporary folder's content can be removed again.
  QFile::setPermissions(config.StoreFolder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  EXPECT_EQ(config.StoreBytes(), kGoodStore);
}

TEST(SettingsStore, AWriteCutOffBeforeItsEndLeavesTheOldFileWhole) {
  ConfigFolder config;
  config.WriteStore(kGoodStore);
  // The child shares the folder on disk with the parent. It must leave through _Exit, or it would
  // run the destructor of a ConfigFolder that is still in use here.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The process dies with the new file written but not yet in place.
    TRegistry::SetBeforeCommitHookForTesting([] { std::_Exit(3); });
    TRegistry registry;
    registry.OpenKey(kSettingsKey, true);
    registry.Write("Searches", RegValue::String(std::string(100000, 's')));
    registry.CloseKey();
    // Reached only if the hook did not run. The parent then sees 0 instead of 3 and the test
    // fails.
    std::_Exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // The exit status means something only if the child ended by exiting, so that is checked first.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 3);
  EXPECT_EQ(config.StoreBytes(), kGoodStore);
  TRegistry registry;
  ASSERT_TRUE(registry.OpenKeyReadOnly(kSettingsKey));
  EXPECT_FALSE(registry.TakeDamageReport());
  // The dead process's lock does not block the next write.
  ASSERT_TRUE(registry.OpenKey(kSettingsKey, true));
  WriteSettingValue(registry);
  EXPECT_EQ(registry.CloseKey(), std::nullopt);
}

TEST(SavedSearchStore, SavesNewestFirstAndKeepsEveryText) {
  ConfigFolder config;
  const SavedSearch a{"/srv/Größe/À", "Ärger|naïve", "*.txt,*.doc", "XBI"};
  // The quote and the backslash are special inside a quoted value of the store, so they must be
  // escaped on the way out and restored on the way in.
  const SavedSearch b{"/tmp/東京", "fo+\"\\", "*.*", ""};
  EXPECT_FALSE(AddSavedSearch(a).error);
  EXPECT_FALSE(AddSavedSearch(b).error);
  // The same search is saved twice on purpose: duplicates are kept, and the expected list is b, b,
  // a.
  EXPECT_FALSE(AddSavedSearch(b).error);
  const SavedSearchRead read = ReadSavedSearches();
  EXPECT_FALSE(read.error);
  EXPECT_EQ(read.searches, (std::vector<SavedSearch>{b, b, a}));
}

TEST(SavedSearchStore, RefusesWhatItCannotKeepAndStoresNothing) {
  ConfigFolder config;
  ASSERT_FALSE(AddSavedSearch({"/a", "x", "*.*", ""}).error);
  const std::string before = *config.StoreBytes();
  // C2 80 closes a search in the stored list, so a text that contains it would be split on
  // reading. It is refused, and the message names the field.
  const SavedSearchWrite refused = AddSavedSearch({"/a", "x\xc2\x80y", "*.*", ""});
  ASSERT_TRUE(refused.error);
  EXPECT_NE(refused.error->find("search text"), std::string::npos);
  EXPECT_EQ(config.StoreBytes(), before);

  // A "Searches" of another type would be lost by a save.
  config.WriteStore("REGEDIT4\n[HKEY_LOCAL_MACHINE\\Software\\Sifter]\n\"Searches\"=dword:00000001\n");
  // Both writing and reading must report the wrong type; treating the number as an empty list
  // would overwrite it.
  const SavedSearchWrite typed = AddSavedSearch({"/a", "x", "*.*", ""});
  EXPECT_EQ(typed.error, "Invalid data type for 'Searches'");
  EXPECT_EQ(ReadSavedSearches().error, "Invalid data type for 'Searches'");
}

TEST(SavedSearchStore, TwoProcessesSavingAtOnceKeepEverySearch) {
  ConfigFolder config;
  // Being the oldest, this search must end up last. It also shows whether a child starts from the
  // existing store.
  ASSERT_FALSE(AddSavedSearch({"/first", "before", "*.*", ""}).error);
  char self[4096] = {};
  // readlink does not end its result with a NUL, so the returned length is what bounds the path
  // later.
  const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
  ASSERT_GT(length, 0);
  std::vector<std::unique_ptr<QProcess>> children;
  for (const char* name : {"one", "two"}) {
    auto child = std::make_unique<QProcess>();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("GLEANER_TEST_SAVING_CHILD", name);
    // The child saves before main and builds no ConfigFolder, so the environment must lead it to
    // this store.
    environment.insert("XDG_CONFIG_HOME", config.Root());
    child->setProcessEnvironment(environment);
    // No arguments are needed, since the variable alone makes the program a saving child. Both
    // children are started before either is waited for, so that their saves overlap.
    child->start(QString::fromLocal8Bit(self, length), {});
    children.push_back(std::move(child));
  }
  for (auto& child : children) {
    ASSERT_TRUE(child->waitForFinished(120000));
    EXPECT_EQ(child->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child->exitCode(), 0) << child->readAllStandardError().toStdString();
  }
  const SavedSearchRead read = ReadSavedSearches();
  // Twenty from each child and the one saved first make 41. A save that overwrote the other
  // process's work would leave fewer.
  ASSERT_EQ(read.searches.size(), static_cast<size_t>(2 * kChildSaves + 1));
  EXPECT_EQ(read.searches.back().Directory, "/first");
  for (const char* name : {"one", "two"}) {
    // Each child's searches are all there, its later ones nearer the front.
    int expected = kChildSaves - 1;
    // The list runs from newest to oldest, so a child's texts must count down from "text 19" to
    // "text 0". Ending at -1 proves that all twenty were met, whatever the other child's searches
    // did in between.
    for (const SavedSearch& search : read.searches) {
      if (search.Directory != std::string("/child/") + name) continue;
      EXPECT_EQ(search.SearchText, "text " + std::to_string(expected)) << name;
      --expected;
    }
    EXPECT_EQ(expected, -1) << name;
  }
}

}  // namespace
}  // namespace gleaner::testing
