/*
 * Lists a folder's matching files, with the reading and sorting kept in a free function that needs
 * no widget. Changing the folder or the mask stores the value and calls Update, which discards all
 * entries, and with them the selection, and fills the list anew. Each entry holds its name as
 * bytes beside the decoded text, and the name queries return those bytes.
 */
#include "platform/widgets/FileListBox.h"

#include <QFile>

#include "core/walk/name_list.h"
#include "core/walk/treescan.h"
#include "platform/widgets/FixedHeightDelegate.h"

#ifndef _WIN32
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace gleaner {
namespace {

constexpr int kNameRole = Qt::UserRole;

#ifndef _WIN32
// Follows a link, as the walk does; stat never opens the target, so a FIFO
// in the folder cannot block the listing.
bool IsOrdinaryFile(int folderFd, const dirent& entry) {
  if (entry.d_type == DT_REG) return true;
  // Only links and entries whose type the file system does not report need the extra stat call;
  // other types are rejected at once.
  if (entry.d_type != DT_LNK && entry.d_type != DT_UNKNOWN) return false;
  struct stat target;
  // With flags 0 the link is followed, and the name is resolved relative to the open folder. A
  // dangling link makes the call fail and is left out.
  return fstatat(folderFd, entry.d_name, &target, 0) == 0 && S_ISREG(target.st_mode);
}
#endif

}  // namespace

std::vector<std::string> ListedFileNames(const std::string& folder, const std::string& mask) {
  NameList names;
#ifndef _WIN32
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return {};
  while (const dirent* entry = readdir(dir)) {
    const std::string_view name = entry->d_name;
    // This also drops the "." and ".." entries.
    if (name.empty() || name.front() == '.') continue;
    // Tested before the file type, so a stat is spent only on names that match.
    if (!MaskMatches(mask, name)) continue;
    if (IsOrdinaryFile(dirfd(dir), *entry)) names.Add(name);
  }
  closedir(dir);
#endif
  names.Sort(NameCollation());
  std::vector<std::string> sorted;
  sorted.reserve(names.size());
  for (size_t i = 0; i < names.size(); ++i) sorted.emplace_back(names[i]);
  return sorted;
}

TFileListBox::TFileListBox(QWidget* parent) : QListWidget(parent) {
  setItemDelegate(new FixedHeightDelegate(ItemHeight, this));
  setUniformItemSizes(true);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
}

void TFileListBox::SetDirectory(const std::string& folder) {
  directory_ = folder;
  Update();
}

void TFileListBox::SetMask(const std::string& mask) {
  mask_ = mask;
  Update();
}

void TFileListBox::Update() {
  clear();
  // Until a folder has been set there is nothing to read, so setting a mask first just stores it.
  if (directory_.empty()) return;
  for (const std::string& name : ListedFileNames(directory_, mask_)) {
    auto* item = new QListWidgetItem(QFile::decodeName(name.c_str()), this);
    item->setData(kNameRole, QByteArray::fromStdString(name));
  }
}

std::string TFileListBox::FileName(int row) const {
  const QListWidgetItem* entry = item(row);
  return entry == nullptr ? std::string() : entry->data(kNameRole).toByteArray().toStdString();
}

std::vector<std::string> TFileListBox::SelectedFileNames() const {
  std::vector<std::string> names;
  // Walking the rows gives the names in list order, which selectedItems() does not promise.
  for (int row = 0; row < count(); ++row) {
    if (item(row)->isSelected()) names.push_back(FileName(row));
  }
  return names;
}

}  // namespace gleaner
