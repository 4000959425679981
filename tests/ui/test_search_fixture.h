// The main window with a real temporary tree to search, for the tests of
// the Search button: files are written under tree.path(), boxes are recorded
// and answered OK, and rows are read back as paths relative to the tree.
#pragma once

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/search/row_texts.h"
#include "core/search/searchrun.h"
#include "platform/widgets/DirectoryListBox.h"
#include "platform/widgets/ListView.h"
#include "ui_fixture.h"

namespace gleaner::testing {

namespace fs = std::filesystem;

inline std::string ShellQuoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

class SearchWindowTest : public ::testing::Test {
 protected:
  SearchWindowTest() : frm(MakeMainWindow()) {}

  // Writes BYTES to RELATIVE under the tree, making its folders.
  std::string Write(const std::string& relative, const std::string& bytes) const {
    const fs::path path = fs::path(tree.path()) / relative;
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
    return path.string();
  }

  // Runs the zip command in FOLDER (relative to the tree) with ARGUMENTS.
  void Zip(const std::string& folder, const std::string& arguments) const {
    const std::string command =
        "cd " + ShellQuoted(tree.path() + "/" + folder) + " && zip -q " + arguments;
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
  }

  // Fills the search fields and presses Search.
  void Search(const std::string& text, const std::string& spec = "*.*",
              const std::string& relativeStart = "") {
    ASSERT_TRUE(frm->Dir1->SetDirectory(tree.path() + (relativeStart.empty() ? "" : "/" + relativeStart)));
    frm->cboSearch->setEditText(QString::fromStdString(text));
    frm->txtFilespec->setText(QString::fromStdString(spec));
    frm->cmdSearchClick();
  }

  // The rows as Directory + File Name, relative to the tree when inside it.
  std::vector<std::string> RowPaths() const {
    std::vector<std::string> paths;
    for (int row = 0; row < frm->lstFiles1->RowCount(); ++row) {
      std::string path = TextToPath(frm->lstFiles1->Text(row, 1) + frm->lstFiles1->Text(row, 0));
      const std::string prefix = tree.path() + "/";
      if (path.rfind(prefix, 0) == 0) path.erase(0, prefix.size());
      paths.push_back(path);
    }
    return paths;
  }

  std::string Summary() const { return frm->StatusText().toStdString(); }

  std::vector<std::string> BoxTexts() const {
    std::vector<std::string> texts;
    for (const MessageBoxRequest& box : boxes.boxes) texts.push_back(box.text.toStdString());
    return texts;
  }

  TempDir tree;
  BoxRecorder boxes;
  std::unique_ptr<TfrmMain> frm;
};

}  // namespace gleaner::testing
