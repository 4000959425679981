// The checks of the editor field and the default editor: what exists, what
// can run, and the search-path lookup of a bare name.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>

#include "core/settings/editor_check.h"
#include "core/settings/settings.h"
#include "fixture.h"

namespace gleaner {
namespace {

// Sets PATH for the length of a scope and puts the former state back at its end. had_ keeps an
// unset PATH apart from an empty one, so the destructor knows whether to set the variable again or
// remove it.
class PathVariable {
 public:
  explicit PathVariable(const std::string& value) {
    const char* old = std::getenv("PATH");
    had_ = old != nullptr;
    // The value is copied before setenv runs, because setenv may invalidate the string getenv
    // pointed to.
    if (had_) old_ = old;
    ::setenv("PATH", value.c_str(), 1);
  }
  ~PathVariable() {
    if (had_) {
      ::setenv("PATH", old_.c_str(), 1);
    } else {
      ::unsetenv("PATH");
    }
  }

 private:
  bool had_ = false;
  std::string old_;
};

class EditorCheckTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_.MakeFolder("bin");
    folder_.MakeFolder("with blank");
    MakeProgram("bin/myedit");
    MakeProgram("with blank/ed");
    folder_.Write("bin/notes.txt", "text");
    folder_.Write("plain", "text");
  }
  void MakeProgram(const std::string& relative) {
    folder_.Write(relative, "#!/bin/sh\n");
    ::chmod(folder_.Path(relative).c_str(), 0755);
  }
  fixture::TempFolder folder_;
};

TEST_F(EditorCheckTest, VerdictsOnWhatTheFieldNames) {
  PathVariable path(folder_.Path("bin"));
  struct Case {
    std::string text;
    EditorCheck verdict;
  };
  // A path with a blank passes with or without quotes, a folder is refused although it exists, and
  // a pair of quotes with nothing between them counts as a name that is not found, not as an empty
  // field.
  const Case cases[] = {
      {"", EditorCheck::Empty},
      {folder_.Path("bin/myedit"), EditorCheck::Ok},
      {"\"" + folder_.Path("with blank/ed") + "\"", EditorCheck::Ok},
      {folder_.Path("with blank/ed"), EditorCheck::Ok},
      {folder_.Path("plain"), EditorCheck::NotExecutable},
      {folder_.Path("bin"), EditorCheck::NotExecutable},
      {folder_.Path("missing.exe"), EditorCheck::NotFound},
      {"myedit", EditorCheck::Ok},           // looked up along PATH
      {"notes.txt", EditorCheck::NotExecutable},
      {"notepad.exe", EditorCheck::NotFound},
      {"\"\"", EditorCheck::NotFound},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CheckEditor(c.text), c.verdict) << c.text;
  }
}

TEST_F(EditorCheckTest, BareNamesAreFoundAlongThePathInOrder) {
  folder_.MakeFolder("first");
  MakeProgram("first/myedit");
  // The first entry does not exist and has to be passed over. Both later folders hold myedit, so
  // only their order makes first/myedit the answer.
  PathVariable path(folder_.Path("nowhere") + ":" + folder_.Path("first") + ":" +
                    folder_.Path("bin"));
  EXPECT_EQ(FindOnSearchPath("myedit"), folder_.Path("first/myedit"));
  EXPECT_FALSE(FindOnSearchPath("notes.txt"));
  EXPECT_FALSE(FindOnSearchPath("bin/myedit"));
}

TEST_F(EditorCheckTest, DefaultEditorIsADesktopEditorOnThePathElseTheOpener) {
  {
    PathVariable path(folder_.Path("bin"));
    EXPECT_EQ(DefaultEditor(), "xdg-open");
  }
  // kate wins although mousepad was made first, so the order of creation does not decide.
  MakeProgram("bin/mousepad");
  MakeProgram("bin/kate");
  PathVariable path(folder_.Path("bin"));
  EXPECT_EQ(DefaultEditor(), "kate");
}

// The settings' Editor is the default one as the path holds it when it is
// read, not when the settings were made; a stored text stays as it is.
TEST_F(EditorCheckTest, TheDefaultEditorSettingIsLookedUpWhenRead) {
  const Settings made = [&] {
    PathVariable path(folder_.Path("bin"));
    return Settings{};
  }();
  Settings stored;
  stored.Editor = "myedit --wait";
  MakeProgram("bin/kate");
  PathVariable path(folder_.Path("bin"));
  EXPECT_EQ(made.Editor.Value(), "kate");
  EXPECT_EQ(stored.Editor.Value(), "myedit --wait");
  EXPECT_EQ(made, Settings{});
  EXPECT_EQ(made.Editor, EditorSetting("kate"));  // as a stored "kate" would read
  EXPECT_NE(made, stored);
}

}  // namespace
}  // namespace gleaner
