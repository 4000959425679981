// The editor's arguments from the Editor setting: placeholders filled
// inside their words, the file appended when the setting names no place
// for it, and nothing in a path ever read as a placeholder or a split.
#include <gtest/gtest.h>

#include "core/settings/editor_command.h"

namespace gleaner {
namespace {

using Words = std::vector<std::string>;

TEST(EditorArguments, PlaceholdersFillTheirOwnWords) {
  const std::string path = "/a b/-it's \"$x\"; 50%l.txt";
  const struct { const char* setting; Words arguments; } cases[] = {
      {"notepad.exe", {"notepad.exe", path}},
      {"\"/opt/My Editor/ed\" -n", {"/opt/My Editor/ed", "-n", path}},
      {"gedit +%l %f", {"gedit", "+12", path}},
      {"kate --line %l --column %c %f", {"kate", "--line", "12", "--column", "7", path}},
      {"code --goto %f:%l:%c", {"code", "--goto", path + ":12:7"}},
      {"ed +%l", {"ed", "+12", path}},             // no %f: the file comes last
      {"ed 100%% %q %", {"ed", "100%", "%q", "%", path}},
      {"/opt/%f/ed %f", {"/opt/%f/ed", path}},    // the program is taken as written
  };
  for (const auto& c : cases) {
    EXPECT_EQ(EditorArguments(SplitCommandLine(c.setting), path, 12, 7), c.arguments) << c.setting;
  }
  EXPECT_TRUE(EditorArguments({}, path, 1, 1).empty());
}

TEST(EditorArguments, EveryPresetNamesTheFileAndItsLine) {
  for (const EditorPreset& preset : EditorPresets()) {
    const Words arguments = EditorArguments(SplitCommandLine(preset.setting), "/x/f.txt", 12, 7);
    std::string joined;
    for (const std::string& argument : arguments) joined += argument + " ";
    EXPECT_NE(joined.find("/x/f.txt"), std::string::npos) << preset.name;
    EXPECT_NE(joined.find("12"), std::string::npos) << preset.name;
    EXPECT_NE(preset.setting.find(preset.program), std::string::npos) << preset.name;
  }
}

}  // namespace
}  // namespace gleaner
