// Copying from both lists (Ctrl+C and the popups' Copy, several rows at a
// time) and starting the editor at a match: each preset with a stand-in
// program of its name that records its arguments, for a path holding
// blanks, quotes, '$', ';' and a leading dash.
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QTest>

#include "core/settings/editor_command.h"
#include "tests/platform/widgets/launch_fixture.h"
#include "ui/viewer_fixture.h"

namespace gleaner::testing {
namespace {

using Words = std::vector<std::string>;

class CopyEditTest : public ViewerWindowTest {
 protected:
  // Leaves exactly ROWS selected: the old selection is cleared first, then each row is added
  // through the selection model, where the Rows flag widens the cell of column 0 to its whole row.
  void SelectRows(TListView* list, std::initializer_list<int> rows) {
    list->clearSelection();
    for (int row : rows) {
      list->selectionModel()->select(list->model()->index(row, 0),
                                     QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
  }
  // Empties the clipboard before the key, so a Ctrl+C that copies nothing returns an empty text
  // and not what an earlier copy left. The window is up and LIST has the focus before the key is
  // sent.
  QString PressCtrlC(TListView* list) {
    QApplication::clipboard()->clear();
    frm->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(frm.get()));
    list->setFocus();
    QTest::keyClick(list, Qt::Key_C, Qt::ControlModifier);
    return QApplication::clipboard()->text();
  }

  StandInPrograms programs;
};

TEST_F(CopyEditTest, CtrlCCopiesTheSelectedPathsAndLinesInGrepsForm) {
  Write("a.txt", "one needle\nno\nneedle: two\n");
  Write("b b.txt", "needle\n");
  Write("c.txt", "needle\n");
  Search("needle", "*.txt");
  ASSERT_EQ(frm->lstFiles1->RowCount(), 3);
  const QString dir = QString::fromStdString(tree.path() + "/");

  // Rows 0 and 2 leave a gap, so copying the whole span from first to last would fail.
  SelectRows(frm->lstFiles1, {0, 2});
  EXPECT_EQ(PressCtrlC(frm->lstFiles1),
            dir + frm->lstFiles1->Text(0, 0) + "\n" + dir + frm->lstFiles1->Text(2, 0) + "\n");

  SelectFile("a.txt");
  frm->FillMatchList(false);
  ASSERT_EQ(frm->lstLines1->RowCount(), 2);
  SelectRows(frm->lstLines1, {0, 1});
  EXPECT_EQ(PressCtrlC(frm->lstLines1), dir + "a.txt:1:one needle\n" + dir + "a.txt:3:needle: two\n");

  // The popup's Copy does the same; with nothing selected nothing is copied.
  SelectRows(frm->lstLines1, {1});
  // A marker that would still be there if Copy left the clipboard alone.
  QApplication::clipboard()->setText(QStringLiteral("kept"));
  frm->CopyLines1->trigger();
  EXPECT_EQ(QApplication::clipboard()->text(), dir + "a.txt:3:needle: two\n");
  frm->lstFiles1->clearSelection();
  frm->CopyFiles1->trigger();
  EXPECT_EQ(QApplication::clipboard()->text(), dir + "a.txt:3:needle: two\n");

  // A binary file's lines have no number.
  Write("d.bin", std::string("\x01\x02 a needle \x03", 13));
  // One colon follows the path; the blank after it belongs to the text, whose control bytes are
  // gone.
  Search("needle", "*.bin");
  frm->lstFiles1->SelectRow(0);
  frm->FillMatchList(false);
  SelectRows(frm->lstLines1, {0});
  frm->CopyLines1->trigger();
  EXPECT_EQ(QApplication::clipboard()->text(), dir + "d.bin: a needle \n");
}

TEST_F(CopyEditTest, EachPresetStartsItsEditorAtTheLineAndColumnOfTheMatch) {
  const std::string path = Write("-it's a \"$HOME\"; `x` file.txt", "first\nan needle\n");
  Search("needle");
  SelectFile(fs::path(path).filename().string());
  frm->FillMatchList(false);
  ASSERT_EQ(frm->lstLines1->RowCount(), 1);
  frm->lstLines1->SelectRow(0);

  const struct { const char* name; Words arguments; } cases[] = {
      {"gedit", {"+2:4", path}},
      {"Kate", {"--line", "2", "--column", "4", path}},
      {"KWrite", {"--line", "2", "--column", "4", path}},
      {"Visual Studio Code", {"--goto", path + ":2:4"}},
      {"Mousepad", {"--line", "2", path}},
      {"Geany", {"+2", path}},
      {"Pluma", {"+2", path}},
      {"Emacs", {"+2:4", path}},
      {"Vim in a terminal", {"-e", "vim", "+2", path}},
      {"Neovim in a terminal", {"-e", "nvim", "+2", path}},
      {"nano in a terminal", {"-e", "nano", "+2,4", path}},
  };
  // A preset added without a case here fails the test.
  ASSERT_EQ(std::size(cases), EditorPresets().size());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto preset = std::find_if(EditorPresets().begin(), EditorPresets().end(),
                                     [&](const EditorPreset& p) { return p.name == c.name; });
    ASSERT_NE(preset, EditorPresets().end());
    // The first word is the program started. For the terminal presets the editor's name is among
    // the recorded arguments, after -e.
    const std::string program = SplitCommandLine(preset->setting).front();
    programs.Recorder(program);
    // Without this, a record left by an earlier case with the same program could pass for this
    // start's.
    std::filesystem::remove(programs.RecordOf(program));
    frm->settings.Editor = preset->setting;
    frm->EditAtLine1->trigger();
    const auto arguments = programs.ArgumentsOf(program);
    ASSERT_TRUE(arguments.has_value());
    EXPECT_EQ(*arguments, c.arguments);
  }
}

TEST_F(CopyEditTest, TheFileListsEditStartsAtTheFirstMatch) {
  frm->settings.Editor = "emacs +%l:%c %f";
  programs.Recorder("emacs");
  // Three lines and a repeat on one line tell the first match from later ones. Four characters,
  // six bytes in UTF-8, stand before it, hence column 5.
  const std::string text = Write("t.txt", "none\nnone\n\xc3\xa9t\xc3\xa9 needle needle\nneedle\n");
  // The match begins at the fourth byte, yet a binary file is opened at 1:1.
  const std::string binary = Write("b.bin", std::string("\x01\x02 needle", 9));
  Search("needle");
  const struct { std::string path; Words arguments; } cases[] = {
      {text, {"+3:5", text}},  // columns count characters, not bytes (7)
      {binary, {"+1:1", binary}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    // Both cases start the same program, so the first one's record has to go before the second.
    std::filesystem::remove(programs.RecordOf("emacs"));
    SelectFile(fs::path(c.path).filename().string());
    // Only a row of the file list is chosen by hand here; the position comes from the file's first
    // match.
    frm->Edit1Click();
    const auto arguments = programs.ArgumentsOf("emacs");
    ASSERT_TRUE(arguments.has_value());
    EXPECT_EQ(*arguments, c.arguments);
  }
}

}  // namespace
}  // namespace gleaner::testing
