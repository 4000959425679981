// The Settings as read from and written to the store's values, and the
// store's file format: what a good file holds, what a damaged one is.
#include <gtest/gtest.h>

#include <map>

#include "core/files/cpu_count.h"
#include "core/settings/archive_options.h"
#include "core/settings/regedit_format.h"
#include "core/settings/settings_store.h"

namespace gleaner {
namespace {

// Returns a copy, because the key found lives in the parsed store, which ends with this function.
// A file without the settings key gives an empty key.
RegKey KeyOf(std::string_view file) {
  ParsedRegStore parsed = ParseRegStore(file);
  EXPECT_FALSE(parsed.error) << parsed.error->reason;
  const RegKey* key = parsed.store.Find(kSettingsKey);
  return key != nullptr ? *key : RegKey{};
}

// A null key stands for a store that has no settings yet. It must give the defaults without an
// error, unlike a key with bad values.
TEST(SettingsRead, NoKeyGivesEveryDefault) {
  const LoadedSettings loaded = ReadSettings(nullptr);
  const Settings& s = loaded.settings;
  EXPECT_EQ(s.MaxMatchLen, 300);
  EXPECT_EQ(s.MaxMatches, 500);
  EXPECT_TRUE(s.ShowHint);
  EXPECT_EQ(s.Editor, DefaultEditor());
  EXPECT_EQ(s.MatchFontName, "Fixedsys");
  EXPECT_EQ(s.MatchFontSize, 11);
  EXPECT_EQ(s.ViewerFontName, "Fixedsys");
  EXPECT_EQ(s.ViewerFontSize, 11);
  EXPECT_EQ(s.PrintFontName, "Arial");
  EXPECT_EQ(s.PrintFontSize, 10);
  EXPECT_EQ(s.ViewerTextColor, 0);
  EXPECT_EQ(s.ViewerHighColor, 255);
  EXPECT_EQ(s.Threads, 0);
  EXPECT_EQ(loaded.ExtractPassword, kDefaultExtractPassword);
  EXPECT_TRUE(loaded.errors.empty());
}

TEST(SettingsRead, StoredValuesWithinTheirRangesAreTakenAsTheyAre) {
  // The numbers are hexadecimal, so 00000032 is 50.
  const RegKey key = KeyOf(
      "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software\\Sifter]\n"
      "\"MaxMatches\"=dword:00001388\n"  // 5000, the most the dialog offers
      "\"MaxMatchLen\"=dword:00000032\n"
      "\"ShowHint\"=dword:00000002\n"
      "\"Editor\"=\"\\\"/opt/my editor/ed\\\"\"\n"
      "\"MatchFontName\"=\"\"\n"
      "\"ViewerFontName\"=\"DejaVu Sans Mono\"\n"
      "\"ViewerHighColor\"=dword:00ff0000\n"
      "\"Threads\"=dword:00000001\n"
      "\"ExtractPassword\"=\"own\"\n");
  const LoadedSettings loaded = ReadSettings(&key);
  EXPECT_EQ(loaded.settings.MaxMatches, 5000);
  EXPECT_EQ(loaded.settings.MaxMatchLen, 50);
  // The stored 2 counts as on, so a value other than 0 and 1 is accepted here without an error.
  EXPECT_TRUE(loaded.settings.ShowHint);
  // The file holds the quotes escaped with backslashes. Reading removes the escapes but keeps the
  // quotes, which belong to the value and hold a path with a blank together.
  EXPECT_EQ(loaded.settings.Editor, "\"/opt/my editor/ed\"");
  EXPECT_EQ(loaded.settings.MatchFontName, "Fixedsys");  // empty takes the default
  EXPECT_EQ(loaded.settings.ViewerFontName, "DejaVu Sans Mono");
  EXPECT_EQ(loaded.settings.ViewerHighColor, 0xff0000);
  EXPECT_EQ(loaded.settings.Threads, 1);
  EXPECT_EQ(loaded.ExtractPassword, "own");
  EXPECT_TRUE(loaded.errors.empty());
}

// A number out of range would fill the match list with millions of rows,
// start more threads than the system gives, or draw blank rows: it takes
// the nearest bound and is told once.
TEST(SettingsRead, NumbersOutOfRangeTakeTheNearestBoundAndAreTold) {
  // The upper bound for threads depends on the machine, so it is asked for at run time instead of
  // being written into the table.
  const int cpus = AvailableCpus();
  // The stored digits are read as a signed 32-bit number: ffffffff is -1 and 80000000 the smallest
  // integer, so both end at the lower bound and not at the upper one. 00100000 is 1048576 and
  // becomes 2000, 0000000b is 11 and becomes 10, and 01000000 is just one above the largest color.
  const struct { const char* name; const char* stored; int used; } cases[] = {
      {"MaxMatches", "7fffffff", 5000},      {"MaxMatches", "00000000", 1},
      {"MaxMatches", "ffffffff", 1},         {"MaxMatchLen", "00100000", 2000},
      {"ViewerFontSize", "7fffffff", 72},    {"MatchFontSize", "00000000", 1},
      {"PrintFontSize", "80000000", 1},      {"ViewerHighColor", "01000000", 0xFFFFFF},
      {"ViewerTextColor", "ffffffff", 0},    {"Threads", "7fffffff", cpus},
      {"Threads", "ffffffff", 0},            {"ContextLines", "0000000b", 10},
      {"ContextLines", "ffffffff", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + "=" + c.stored);
    const RegKey key = KeyOf(std::string("REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software\\Sifter]\n\"") + c.name +
                             "\"=dword:" + c.stored + "\n\"Editor\"=\"vi\"\n");
    const LoadedSettings loaded = ReadSettings(&key);
    const Settings& s = loaded.settings;
    // Lets a case name its setting by text. A name missing from this map makes at() throw, so a
    // new case needs an entry here as well.
    const std::map<std::string, int> read = {
        {"MaxMatches", s.MaxMatches},         {"MaxMatchLen", s.MaxMatchLen},
        {"ViewerFontSize", s.ViewerFontSize}, {"MatchFontSize", s.MatchFontSize},
        {"PrintFontSize", s.PrintFontSize},   {"ViewerHighColor", s.ViewerHighColor},
        {"ViewerTextColor", s.ViewerTextColor}, {"Threads", s.Threads},
        {"ContextLines", s.ContextLines}};
    EXPECT_EQ(read.at(c.name), c.used);
    // Exactly one error, so the value is neither changed in silence nor told twice. The assertion
    // also guards the access to the first element below.
    ASSERT_EQ(loaded.errors.size(), 1u);
    // A search backwards from position 0 can match only at the start, so this tests the beginning
    // of the message. The number in the parentheses is left open here.
    EXPECT_EQ(loaded.errors[0].rfind("The stored value of '" + std::string(c.name) + "' (", 0), 0u) << loaded.errors[0];
    EXPECT_NE(loaded.errors[0].find("; " + std::to_string(c.used) + " is used."), std::string::npos) << loaded.errors[0];
    EXPECT_EQ(s.Editor, "vi");  // read on after it
  }
}

// The levels of archives inside archives are a stored number like the
// others: out of range or of the wrong type, they are told, not changed
// without a word.
TEST(SettingsRead, NestedArchivesOutOfRangeOrOfTheWrongTypeAreTold) {
  // A value outside 0 to 5 goes to the nearer bound, so 9 becomes 5 and -1 becomes 0. A quoted "2"
  // is not converted: the wrong type takes the default, 0, and gets a different message.
  const struct {
    const char* stored;
    int used;
    const char* told;  // the start of the one error, or "" for none
  } cases[] = {
      {"dword:00000003", 3, ""},
      {"dword:00000000", 0, ""},
      {"dword:00000009", 5, "The stored value of 'NestedArchives' (9) is outside the range 0 to 5; 5 is used."},
      {"dword:ffffffff", 0, "The stored value of 'NestedArchives' (-1) is outside the range 0 to 5; 0 is used."},
      {"\"2\"", 0, "Invalid data type for 'NestedArchives'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    const RegKey key = KeyOf(std::string("REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software\\Sifter]\n\"NestedArchives\"=") +
                             c.stored + "\n\"SearchDocuments\"=dword:00000001\n");
    // The reader adds its messages to this list, so each case starts with an empty one.
    std::vector<std::string> errors;
    const ArchiveOptions options = ReadArchiveOptions(&key, errors);
    EXPECT_EQ(options.NestedArchives, c.used);
    EXPECT_TRUE(options.SearchDocuments);  // read on after it
    // The first character of an empty text is the terminating zero, which selects the empty list.
    // Comparing whole lists also proves that nothing else was told.
    EXPECT_EQ(errors, *c.told ? std::vector<std::string>{c.told} : std::vector<std::string>{});
  }
}

// Nothing is converted between types: "42" in quotes does not become 42. Each wrong value costs
// only itself, and the good values between and after them still count.
TEST(SettingsRead, ValuesOfTheWrongTypeTakeTheirDefault) {
  const RegKey key = KeyOf(
      "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software\\Sifter]\n"
      "\"MaxMatchLen\"=\"42\"\n"            // an integer stored as a string: an error, 300
      "\"ShowHint\"=hex:00\n"               // can't be read: an error, hints on
      "\"MatchFontName\"=dword:00000001\n"  // a string stored as an integer: an error
      "\"PrintFontName\"=hex(2):41,00\n"    // and one of a third type
      "\"Editor\"=\"vi\"\n"                 // read on after the errors
      "\"MaxMatches\"=dword:00000007\n");
  const LoadedSettings loaded = ReadSettings(&key);
  EXPECT_EQ(loaded.settings.MaxMatchLen, 300);
  EXPECT_TRUE(loaded.settings.ShowHint);
  EXPECT_EQ(loaded.settings.MatchFontName, "Fixedsys");
  EXPECT_EQ(loaded.settings.PrintFontName, "Arial");
  EXPECT_EQ(loaded.settings.Editor, "vi");
  EXPECT_EQ(loaded.settings.MaxMatches, 7);
  // The errors are not in the order of the file, where MaxMatchLen comes first: the two font names
  // are told before the number, and ShowHint comes last. This comparison fixes that order.
  EXPECT_EQ(loaded.errors, (std::vector<std::string>{"Invalid data type for 'MatchFontName'",
                                                     "Invalid data type for 'PrintFontName'",
                                                     "Invalid data type for 'MaxMatchLen'",
                                                     "Invalid data type for 'ShowHint'"}));
}

// Set directly on a key, without a file, to show that the lookup itself ignores letter case.
TEST(SettingsRead, ShowHintZeroIsOffAndNamesIgnoreCase) {
  RegKey key;
  key.Set("showhint", RegValue::Integer(0));
  key.Set("MAXMATCHES", RegValue::Integer(12));
  const LoadedSettings loaded = ReadSettings(&key);
  EXPECT_FALSE(loaded.settings.ShowHint);
  EXPECT_EQ(loaded.settings.MaxMatches, 12);
}

TEST(SettingsWrite, TwelveValuesInOrderAndTheyReadBackTheSame) {
  Settings s;
  // This and the next value lie exactly on a bound, the highest length and the lowest count, so
  // the way back also shows that the bounds themselves are allowed.
  s.MaxMatchLen = 2000;
  s.MaxMatches = 1;
  s.ShowHint = false;
  // Quotes and a blank in the value make the writer escape it and the reader undo that.
  s.Editor = "\"/usr/local/bin/my edit\"";
  s.MatchFontName = "Liberation Mono";
  s.MatchFontSize = 8;
  s.ViewerFontName = "Noto Sans Mono";
  s.ViewerFontSize = 12;
  s.PrintFontName = "DejaVu Serif";
  s.PrintFontSize = 9;
  s.ViewerTextColor = 0x123456;
  s.ViewerHighColor = 0x00ff00;
  s.ContextLines = 3;
  // Has to outlive the names collected below, which are views and not copies.
  const auto values = SettingsValues(s);
  std::vector<std::string_view> names;
  RegKey key;
  for (const auto& [name, value] : values) {
    names.push_back(name);
    key.Set(name, value);
  }
  // Compared as a list, so the order of writing counts as well as the names. Threads is not among
  // the values written.
  EXPECT_EQ(names, (std::vector<std::string_view>{
                       "MaxMatchLen", "MaxMatches", "ShowHint", "Editor", "MatchFontName",
                       "MatchFontSize", "ViewerFontName", "ViewerFontSize", "PrintFontName",
                       "PrintFontSize", "ViewerTextColor", "ViewerHighColor", "LegacyTextEncoding",
                       "ContextLines"}));
  // Off is written as an explicit 0. Were it left out, the next read would take the default, which
  // is on.
  EXPECT_EQ(ReadInteger(key, "ShowHint"), 0);

  RegStore store;
  store.Open(kSettingsKey) = key;
  // Goes through the real text and not just the key in memory, so an error in either the writer or
  // the reader shows up below.
  const ParsedRegStore parsed = ParseRegStore(FormatRegStore(store));
  ASSERT_FALSE(parsed.error);
  const LoadedSettings loaded = ReadSettings(parsed.store.Find(kSettingsKey));
  s.Threads = loaded.settings.Threads;
  EXPECT_EQ(loaded.settings.MaxMatchLen, s.MaxMatchLen);
  EXPECT_EQ(loaded.settings.MaxMatches, s.MaxMatches);
  EXPECT_EQ(loaded.settings.ShowHint, s.ShowHint);
  EXPECT_EQ(loaded.settings.Editor, s.Editor);
  EXPECT_EQ(loaded.settings.MatchFontName, s.MatchFontName);
  EXPECT_EQ(loaded.settings.MatchFontSize, s.MatchFontSize);
  EXPECT_EQ(loaded.settings.ViewerFontName, s.ViewerFontName);
  EXPECT_EQ(loaded.settings.ViewerFontSize, s.ViewerFontSize);
  EXPECT_EQ(loaded.settings.PrintFontName, s.PrintFontName);
  EXPECT_EQ(loaded.settings.PrintFontSize, s.PrintFontSize);
  EXPECT_EQ(loaded.settings.ViewerTextColor, s.ViewerTextColor);
  EXPECT_EQ(loaded.settings.ViewerHighColor, s.ViewerHighColor);
  EXPECT_EQ(loaded.settings.ContextLines, s.ContextLines);
}

TEST(StoreFormat, WritesTheExportTextAPersonCanRead) {
  RegStore store;
  RegKey& key = store.Open(kSettingsKey);
  // In the file each backslash is doubled and each quote gets one in front, so the part \"ed\"
  // with its leading backslash comes out as \\\"ed\".
  key.Set("Editor", RegValue::String("C:\\Tools\\\"ed\".exe"));
  key.Set("MaxMatchLen", RegValue::Integer(300));
  // Negative numbers are written as their 32 bits, so -1 becomes ffffffff; 300 becomes 0000012c.
  key.Set("ViewerTextColor", RegValue::Integer(-1));
  // The literal is split because a hex escape takes every hex digit that follows, and "\x7fb"
  // would be read as one character. The control characters make the writer choose the hex(1) form,
  // which ends in a 00 that isn't part of the text.
  key.Set("Searches", RegValue::String("/a\x7f" "b\x7f\x7f\x7f\xc2\x80"));
  // Values stay in the order in which they were set, and an empty line closes the section.
  EXPECT_EQ(FormatRegStore(store),
            "REGEDIT4\n\n"
            "[HKEY_LOCAL_MACHINE\\Software\\Sifter]\n"
            "\"Editor\"=\"C:\\\\Tools\\\\\\\"ed\\\".exe\"\n"
            "\"MaxMatchLen\"=dword:0000012c\n"
            "\"ViewerTextColor\"=dword:ffffffff\n"
            "\"Searches\"=hex(1):2f,61,7f,62,7f,7f,7f,c2,80,00\n"
            "\n");
}

TEST(StoreFormat, EveryKindOfValueSurvivesARoundTrip) {
  std::string everyByte;
  // Starts at 1, since a zero byte marks the end of a text in the hex form. The counter is an int
  // because a char could never reach 256.
  for (int c = 1; c < 256; ++c) everyByte += static_cast<char>(c);
  RegStore store;
  RegKey& key = store.Open(kSettingsKey);
  key.Set("Plain", RegValue::String("Grüße, 東京 \"quoted\" back\\slash"));
  key.Set("Controls", RegValue::String("tab\there\nnew line\x7f\xc2\x80\xc2\x9f"));
  key.Set("NotUtf8", RegValue::String(everyByte));
  // Ten bytes more than a line may have, so the writer must spread it over several lines and the
  // reader must join them again.
  key.Set("Long", RegValue::String(std::string(kMaxRegLineBytes + 10, 'x')));
  // An empty name is the key's default value, which has no name of its own in the registry.
  key.Set("", RegValue::String("the default value"));
  key.Set("Min", RegValue::Integer(INT32_MIN));
  RegValue binary;
  binary.type = RegDataType::Other;
  binary.otherKind = "hex(7)";
  // The length is given because the constructor would otherwise stop at the first zero byte and
  // keep only "a".
  binary.otherBytes = std::string("a\0b\0\0", 5);
  key.Set("Multi", binary);
  // A key that has nothing to do with the settings must survive too, or saving would lose it.
  store.Open("Software\\Other").Set("Kept", RegValue::Integer(1));

  const std::string text = FormatRegStore(store);
  size_t lineStart = 0;
  // Walks the text line by line and expects each line to end in a newline. Without one, the
  // position found is the largest size_t, the length becomes huge and the assertion ends the loop.
  while (lineStart < text.size()) {
    const size_t end = text.find('\n', lineStart);
    ASSERT_LE(end - lineStart, kMaxRegLineBytes);
    lineStart = end + 1;
  }
  const ParsedRegStore parsed = ParseRegStore(text);
  ASSERT_FALSE(parsed.error) << parsed.error->line << ": " << parsed.error->reason;
  // Compares the complete stores: both keys, with the names, types and contents of their values.
  EXPECT_EQ(parsed.store, store);
}

TEST(StoreFormat, ReadsWhatAPersonMightWriteByHand) {
  // Covers what the writer itself doesn't produce: a byte order mark, CRLF line ends, a comment, a
  // key in small letters, blanks around the equals sign, capital hex digits, an indented
  // continuation line and a hex text without its closing 00.
  const ParsedRegStore parsed = ParseRegStore(
      "\xEF\xBB\xBFREGEDIT4\r\n\r\n; my settings\r\n[hkey_local_machine\\software\\sifter]\r\n"
      "\"MaxMatches\" = dword:0000ABCD\r\n"
      "\"Editor\"=hex(1):76,69,\\\r\n    6d\r\n"
      "\"Editor\"=\"kate\"\r\n");
  ASSERT_FALSE(parsed.error) << parsed.error->reason;
  const RegKey* key = parsed.store.Find(kSettingsKey);
  ASSERT_NE(key, nullptr);
  EXPECT_EQ(ReadInteger(*key, "MaxMatches"), 0xabcd);
  EXPECT_EQ(ReadString(*key, "Editor").text, "kate");  // the last of a repeated name
}

// A type is a DWORD: the largest ones once overflowed the parser.
TEST(StoreFormat, TypesUpToEightHexDigitsAreReadAndKept) {
  // hex(1) is the type of plain text, so it becomes a string value and loses its closing 00. The
  // other kinds are kept with their type as written and their bytes untouched.
  for (const char* kind : {"hex(ffffffff)", "hex(80000000)", "hex(7fffffff)", "hex(1)"}) {
    SCOPED_TRACE(kind);
    const std::string line = std::string("\"X\"=") + kind + ":41,00\n";
    const ParsedRegStore parsed = ParseRegStore("REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software\\Sifter]\n" + line);
    ASSERT_FALSE(parsed.error) << parsed.error->reason;
    const RegValue* value = parsed.store.Find(kSettingsKey)->Find("X");
    ASSERT_NE(value, nullptr);
    if (std::string(kind) == "hex(1)") {
      EXPECT_EQ(value->text, "A");
    } else {
      EXPECT_EQ(value->otherKind, kind);
      // The line must come back letter for letter, so that saving the settings does not alter a
      // value of a type the program doesn't use itself.
      EXPECT_NE(FormatRegStore(parsed.store).find(line), std::string::npos);
    }
  }
}

TEST(StoreFormat, DamagedFilesAreToldApart) {
  struct Case {
    const char* what;
    std::string text;
    // Counted from 1. 0 means the file as a whole: the empty file, and bytes that aren't valid
    // UTF-8, which are reported without a line even though the bad one is in the fourth.
    int line;
  };
  // The cut cases end without a newline, as a file does when writing stopped halfway. Half of an
  // integer must not be taken as a smaller number, and a hex list that promises another line is
  // reported at the line where it stands.
  const Case cases[] = {
      {"empty", "", 0},
      {"garbage", "\x01\x02PK\x03\x04 not a store", 1},
      {"no header", "[HKEY_LOCAL_MACHINE\\Software\\Sifter]\n\"A\"=\"b\"\n", 1},
      {"other header", "Windows Registry Editor Version 5.00\n", 1},
      {"invalid bytes", "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software\\Sifter]\n\"A\"=\"\xff\"\n", 0},
      {"key line too long",
       "REGEDIT4\n[HKEY_LOCAL_MACHINE\\Software\\Sifter]\n[" + std::string(kMaxRegLineBytes, 'a') + "]\n", 3},
      {"cut in a quoted text", "REGEDIT4\n[HKEY_LOCAL_MACHINE\\Software\\Sifter]\n\"A\"=\"abc", 3},
      {"cut in a hex list", "REGEDIT4\n[HKEY_LOCAL_MACHINE\\Software\\Sifter]\n\"A\"=hex(1):41,\\",
       3},
      {"cut in an integer",
       "REGEDIT4\n[HKEY_LOCAL_MACHINE\\Software\\Sifter]\n\"A\"=dword:0000", 3},
      {"hex list ends in a comma", "REGEDIT4\n[K]\n\"A\"=hex:41,\n", 3},
      {"bad hex digit", "REGEDIT4\n[K]\n\"A\"=hex:4g\n", 3},
      {"value before a key", "REGEDIT4\n\"A\"=\"b\"\n", 2},
      {"unclosed key", "REGEDIT4\n[K\n", 2},
      {"deleted key", "REGEDIT4\n[-K]\n", 2},
      {"deleted value", "REGEDIT4\n[K]\n\"A\"=-\n", 3},
      {"no equals sign", "REGEDIT4\n[K]\n\"A\" \"b\"\n", 3},
      {"unknown form", "REGEDIT4\n[K]\n\"A\"=300\n", 3},
      {"wrong escape", "REGEDIT4\n[K]\n\"A\"=\"a\\nb\"\n", 3},
      {"text after the quotes", "REGEDIT4\n[K]\n\"A\"=\"a\" b\n", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ParsedRegStore parsed = ParseRegStore(c.text);
    ASSERT_TRUE(parsed.error);
    EXPECT_EQ(parsed.error->line, c.line);
    EXPECT_FALSE(parsed.error->reason.empty());
    // Nothing read before the damage is handed out, so a caller can't mistake the first half of a
    // file for all of it.
    EXPECT_TRUE(parsed.store.sections.empty());
  }
}

// One value too long for a line, or an encoding no converter here has, costs
// that value alone: it is told and takes its default, the rest is read.
TEST(StoreFormat, AValueTooLongOrUnknownTakesItsDefaultAndTheRestIsKept) {
  // 00000064 is 100. The value under test is put between this one and ContextLines, so that both
  // sides of it can be checked.
  const std::string head = "REGEDIT4\n[HKEY_LOCAL_MACHINE\\Software\\Sifter]\n\"MaxMatches\"=dword:00000064\n";
  const struct {
    const char* what;
    std::string value;  // the LegacyTextEncoding line's data
    // Only a part of the message, since the cases differ in how much of it matters. A very long
    // name is quoted shortened, with dots at the end.
    const char* told;   // in the doubts or the settings' errors
  } cases[] = {
      {"too long for a line", "\"" + std::string(70000, 'x') + "\"", "is longer than a line may be"},
      {"garbage", "\"no such page\"", "'LegacyTextEncoding' (\"no such page\") is not one of the encodings offered"},
      {"EBCDIC", "\"EBCDIC-US\"", "(\"EBCDIC-US\") is not one of the encodings offered; Windows-1252 is used."},
      {"UTF-7", "\"UTF-7\"", "(\"UTF-7\") is not one of"},
      {"empty", "\"\"", "(\"\") is not one of"},
      {"long but on one line", "\"" + std::string(1000, 'y') + "\"", "(\"yyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy...\")"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const ParsedRegStore parsed =
        ParseRegStore(head + "\"LegacyTextEncoding\"=" + c.value + "\n\"ContextLines\"=dword:00000002\n");
    // Even the value of 70000 characters must not be an error of the file, which would throw away
    // all the settings; it is only a doubt.
    ASSERT_FALSE(parsed.error) << parsed.error->reason;
    const LoadedSettings loaded = ReadSettings(parsed.store.Find(kSettingsKey));
    std::string told;
    // The two sources are joined because the stage that objects differs: the parser tells of a
    // line that is too long, while the settings reader tells of a name it doesn't know.
    for (const RegDoubt& doubt : parsed.doubts) told += doubt.what + "\n";
    for (const std::string& error : loaded.errors) told += error + "\n";
    EXPECT_NE(told.find(c.told), std::string::npos) << told;
    EXPECT_EQ(loaded.settings.LegacyTextEncoding, "Windows-1252");
    EXPECT_EQ(loaded.settings.MaxMatches, 100);  // before it
    EXPECT_EQ(loaded.settings.ContextLines, 2);  // and after it
  }
  // A name offered, in any letter case, is taken as offered, without a word.
  const ParsedRegStore known = ParseRegStore(head + "\"LegacyTextEncoding\"=\"koi8-r\"\n");
  const LoadedSettings loaded = ReadSettings(known.store.Find(kSettingsKey));
  EXPECT_EQ(loaded.settings.LegacyTextEncoding, "KOI8-R");
  EXPECT_TRUE(loaded.errors.empty());
  // The parsed store is a temporary that lives to the end of the whole expression, so the pointer
  // from Find is still good while the settings are read. A value that is absent gives no error,
  // whereas the empty one above does.
  EXPECT_TRUE(ReadSettings(ParseRegStore(head).store.Find(kSettingsKey)).errors.empty());  // none stored
}

TEST(StoreFormat, Utf8CheckRefusesWhatIsNotText) {
  // One character each of two, three and four bytes, after plain ASCII.
  EXPECT_TRUE(IsValidUtf8("plain \xc3\x80 \xe6\x9d\xb1 \xf0\x9f\x98\x80"));
  // In order: a continuation byte on its own, a sequence cut short, overlong forms in two and in
  // three bytes, a surrogate (U+D800), a code point above U+10FFFF, and a byte that never occurs
  // in UTF-8. A check of lead and continuation bytes alone would let the overlong forms and the
  // surrogate pass.
  for (const char* bad : {"\x80", "\xc3", "\xc0\x80", "\xe0\x80\x80", "\xed\xa0\x80",
                          "\xf4\x90\x80\x80", "\xff"}) {
    EXPECT_FALSE(IsValidUtf8(bad)) << bad;
  }
}

}  // namespace
}  // namespace gleaner
