// What the main window keeps between runs: its place, size, split and file
// list columns always; the start folder, the option boxes, the file
// specifications and the search history when the Preferences box asks for
// it. Read when the window is first shown, written when it closes; a store
// that cannot be written at closing loses only this session's state.
#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QScreen>
#include <QLineEdit>

#include "core/settings/saved_searches.h"
#include "core/settings/window_state.h"
#include "platform/registry/Registry.h"
#include "platform/widgets/DirectoryListBox.h"
#include "platform/widgets/ListView.h"
#include "ui/main/Mainform.h"

namespace gleaner {
namespace {

bool OnSomeScreen(const QRect& frame) {
  for (const QScreen* screen : QGuiApplication::screens()) {
    if (screen->availableGeometry().intersects(frame)) return true;
  }
  return false;
}

std::vector<std::string> HistoryOf(const QComboBox* box) {
  std::vector<std::string> items;
  for (int index = 0; index < box->count(); ++index) items.push_back(box->itemText(index).toStdString());
  return items;
}

}  // namespace

SearchBoxes TfrmMain::Boxes() const {
  SearchBoxes boxes;
  boxes.text = chkTextFiles->isChecked();
  boxes.binary = chkBinaryFiles->isChecked();
  boxes.inclSub = chkInclSub->isChecked();
  boxes.zip = chkSearchZip->isChecked();
  boxes.caseSensitive = chkCase->isChecked();
  boxes.word = chkWord->isChecked();
  boxes.literal = chkLiteral->isChecked();
  return boxes;
}

void TfrmMain::SetBoxes(const SearchBoxes& boxes) {
  chkTextFiles->setChecked(boxes.text);
  chkBinaryFiles->setChecked(boxes.binary);
  chkInclSub->setChecked(boxes.inclSub);
  chkSearchZip->setChecked(boxes.zip);
  chkCase->setChecked(boxes.caseSensitive);
  chkWord->setChecked(boxes.word);
  chkLiteral->setChecked(boxes.literal);
}

void TfrmMain::RestoreWindowState() {
  TRegistry registry;
  if (!registry.OpenKeyReadOnly(kSettingsKey)) return;
  const WindowState state = ReadWindowState(&registry.Key());
  if (state.main) {
    const WindowPlace& place = *state.main;
    compactToPlace_ = false;  // the user's own size and place stand
    // A screen unplugged since: the window keeps its size at its own place.
    if (OnSomeScreen(QRect(place.left, place.top, place.width, place.height))) move(place.left, place.top);
    resize(QSize(place.width, place.height).expandedTo(minimumSizeHint()));
  }
  if (state.fileColumns.size() == kFileListColumns) {
    // Stored as they were at the base width: the layout widens Directory.
    for (int column = 0; column < kFileListColumns; ++column) {
      lstFiles1->setColumnWidth(column, state.fileColumns[static_cast<size_t>(column)]);
    }
    columnsFittedTo_ = baseLayout_.client.width();
  }
  if (state.splitFiles > 0) split_ = {state.splitFiles, state.splitLines};
  LayOutClient();
  if (state.maximized) setWindowState(windowState() | Qt::WindowMaximized);

  const RememberedSearch session = ReadRememberedSearch(&registry.Key());
  if (!session.remember) return;
  if (!session.folder.empty()) Dir1->SetDirectory(session.folder);
  if (!session.options.empty()) SetBoxes(BoxesOfLetters(session.options));
  if (!session.fileSpecs.empty()) txtFilespec->setText(QString::fromStdString(session.fileSpecs));
  for (const std::string& item : session.history) cboSearch->addItem(QString::fromStdString(item));
}

void TfrmMain::SaveWindowState() {
  TRegistry registry;
  if (!registry.OpenKey(kSettingsKey, true)) return;
  WindowState state;
  const QRect normal = isMaximized() || isFullScreen() ? normalGeometry() : geometry();
  if (normal.isValid()) state.main = WindowPlace{normal.x(), normal.y(), normal.width(), normal.height()};
  state.maximized = isMaximized();
  state.splitFiles = split_.files;
  state.splitLines = split_.lines;
  const int widened = columnsFittedTo_ - baseLayout_.client.width();
  for (int column = 0; column < kFileListColumns; ++column) {
    const int width = lstFiles1->columnWidth(column);
    state.fileColumns.push_back(column == kFileListSlackColumn ? std::max(1, width - widened) : width);
  }
  for (auto& [name, value] : WindowStateValues(state)) registry.Write(name, std::move(value));

  RememberedSearch session = ReadRememberedSearch(&registry.Key());
  if (session.remember) {
    session.folder = Dir1->Directory();
    session.options = OptionLetters(Boxes());
    session.fileSpecs = txtFilespec->text().toStdString();
    session.history = HistoryOf(cboSearch);
    for (auto& [name, value] : RememberedSearchValues(session)) registry.Write(name, std::move(value));
  }
  (void)registry.CloseKey();  // closing goes on whether or not it was kept
}

}  // namespace gleaner
