// What is kept of the windows and the session between runs: values read
// back as written, anything out of bounds or of the wrong type left out,
// the search history merged as it is stored.
#include <gtest/gtest.h>

#include "core/settings/regedit_format.h"
#include "core/settings/window_state.h"

namespace gleaner {
namespace {

// Fills the key in memory and skips the file format, so tests using it check only that the reading
// functions understand what the writing functions produce.
RegKey KeyOf(const std::vector<std::pair<std::string_view, RegValue>>& values) {
  RegKey key;
  for (const auto& [name, value] : values) key.Set(name, value);
  return key;
}

// Sends the lines through the real parser under one section header. That section has to be the one
// kSettingsKey names, since otherwise Find gives null and the caller gets an empty key.
RegKey KeyOfFile(std::string_view lines) {
  ParsedRegStore parsed = ParseRegStore(std::string("REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software\\Sifter]\n") +
                                        std::string(lines));
  EXPECT_FALSE(parsed.error);
  const RegKey* key = parsed.store.Find(kSettingsKey);
  return key != nullptr ? *key : RegKey{};
}

TEST(WindowState, WhatIsWrittenIsReadBack) {
  WindowState state;
  // A negative left edge is a legal place and has to survive the round trip.
  state.main = WindowPlace{-20, 15, 1600, 900};
  state.maximized = true;
  state.splitFiles = 300;
  state.splitLines = 250;
  state.fileColumns = {250, 307, 70, 50, 81, 400};
  const RegKey key = KeyOf(WindowStateValues(state));
  EXPECT_EQ(ReadWindowState(&key), state);

  // This key holds nothing but the viewer's size, so the main window's place must stay unset
  // rather than turn into zeros.
  const RegKey viewer = KeyOf(ViewerSizeValues(1100, 700));
  const WindowState read = ReadWindowState(&viewer);
  EXPECT_EQ(read.viewerWidth, 1100);
  EXPECT_EQ(read.viewerHeight, 700);
  EXPECT_FALSE(read.main);
}

TEST(WindowState, ValuesOutOfBoundsOrOfTheWrongTypeAreLeftOut) {
  struct Case {
    const char* lines;
  };
  // In the window cases one bad value sits among good ones and the whole place must go: with a
  // width of 0, the valid left, top and height of 0x300 (768) are dropped as well.
  const Case cases[] = {
      {"\"WindowLeft\"=dword:00000000\n\"WindowTop\"=dword:00000000\n\"WindowWidth\"=dword:00000000\n"
       "\"WindowHeight\"=dword:00000300\n"},  // no width
      {"\"WindowLeft\"=dword:80000000\n\"WindowTop\"=dword:00000000\n\"WindowWidth\"=dword:00000400\n"
       "\"WindowHeight\"=dword:00000300\n"},  // far off any screen
      {"\"WindowLeft\"=\"0\"\n\"WindowTop\"=dword:00000000\n\"WindowWidth\"=dword:00000400\n"
       "\"WindowHeight\"=dword:00000300\n"},  // a string
      {"\"SplitFiles\"=dword:ffffffff\n\"SplitMatches\"=dword:00000010\n"},
      {"\"FileColumns\"=\"1,2,3\"\n"},
      {"\"FileColumns\"=\"250,307,70,50,81,x\"\n"},
      {"\"FileColumns\"=dword:00000001\n"},
      {"\"ViewerWidth\"=dword:00100000\n\"ViewerHeight\"=dword:00000300\n"},
      {"\"WindowMaximized\"=dword:00000002\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines);
    const RegKey key = KeyOfFile(c.lines);
    EXPECT_EQ(ReadWindowState(&key), WindowState{});
  }
  EXPECT_EQ(ReadWindowState(nullptr), WindowState{});
}

TEST(RememberedSearch, TheSessionIsReadOnlyWhileTheBoxIsOn) {
  RememberedSearch session;
  session.remember = true;
  session.folder = "/home/me/src";
  session.options = "XBIC";
  session.fileSpecs = "*.c,*.h";
  // Of these five entries three come back: the second "pm-runtime" and the empty one are dropped,
  // and the order of the rest is kept.
  session.history = {"pm-runtime", "probe", "pm-runtime", "", "probe&defer"};
  RegKey key = KeyOf(RememberedSearchValues(session));
  RememberedSearch read = ReadRememberedSearch(&key);
  EXPECT_EQ(read.folder, session.folder);
  EXPECT_EQ(read.options, session.options);
  EXPECT_EQ(read.fileSpecs, session.fileSpecs);
  EXPECT_EQ(read.history, (std::vector<std::string>{"pm-runtime", "probe", "probe&defer"}));

  // Only the switch changes here. Folder, options and history are still in the key, so the empty
  // result shows that the reader ignores them.
  key.Set(kRememberValue, RegValue::Integer(0));
  EXPECT_EQ(ReadRememberedSearch(&key), RememberedSearch{});
}

TEST(RememberedSearch, HistoryKeepsTheNewestFiftyDistinctEntries) {
  std::vector<std::string> typed;
  // Counting modulo 60 gives "text 0" to "text 59" and then "text 0" to "text 19" again: 60
  // distinct entries, newest first, of which "text 50" onwards must fall off.
  for (int n = 0; n < 80; ++n) typed.push_back("text " + std::to_string(n % 60));
  typed.push_back(std::string(kHistoryEntryBytes + 1, 'x'));  // too long to keep
  const std::vector<std::string> merged = MergedHistory(typed);
  ASSERT_EQ(merged.size(), static_cast<size_t>(kHistoryLimit));
  EXPECT_EQ(merged.front(), "text 0");
  EXPECT_EQ(merged.back(), "text 49");
}

}  // namespace
}  // namespace gleaner
