/*
 * Shows the path to the current folder and its subfolders as a flat list whose depth is drawn by a
 * delegate. SetDirectory and Refresh settle directory_ first, then Rebuild recreates all entries
 * from it, and only then is Change emitted, so its receivers see the finished list. Each entry
 * carries its path as bytes and its level as item data; mouse and keyboard opening both read that
 * path back and go through SetDirectory.
 */
#include "platform/widgets/DirectoryListBox.h"

#include <QFile>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyle>
#include <QStyledItemDelegate>

#include "platform/widgets/FolderListing.h"

namespace gleaner {
namespace {

constexpr int kPathRole = Qt::UserRole;
constexpr int kLevelRole = Qt::UserRole + 1;
constexpr int kIndentPerLevel = 10;
constexpr int kItemHeight = 16;

// Shifts each entry right by its depth in the folder chain.
class IndentDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    QStyleOptionViewItem shifted(option);
    shifted.rect.setLeft(option.rect.left() + Indent(index));
    QStyledItemDelegate::paint(painter, shifted, index);
  }

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const QSize base = QStyledItemDelegate::sizeHint(option, index);
    // The width grows by the same indent that paint applies, so the shifted text still counts in
    // full. The height is fixed, whatever the style or font suggests.
    return {base.width() + Indent(index), kItemHeight};
  }

 private:
  static int Indent(const QModelIndex& index) {
    return index.data(kLevelRole).toInt() * kIndentPerLevel;
  }
};

// For display only: decoding may lose bytes that are not valid text, so paths are never rebuilt
// from the shown name.
QString DisplayName(const std::string& bytes) { return QFile::decodeName(bytes.c_str()); }

}  // namespace

TDirectoryListBox::TDirectoryListBox(QWidget* parent) : QListWidget(parent) {
  setItemDelegate(new IndentDelegate(this));
  setUniformItemSizes(true);
  setIconSize({16, 16});
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  Rebuild();
}

std::string TDirectoryListBox::EntryPath(const QListWidgetItem* item) {
  if (item == nullptr) return {};
  return item->data(kPathRole).toByteArray().toStdString();
}

bool TDirectoryListBox::SetDirectory(const std::string& path) {
  const std::string normal = NormalFolderPath(path);
  // Checked before anything is assigned, so a failed call leaves both folder and list as they
  // were.
  if (!IsFolder(normal)) return false;
  const bool changed = normal != directory_;
  directory_ = normal;
  // Runs even when the folder is the same, so reopening the current folder re-reads its
  // subfolders.
  Rebuild();
  if (changed) emit Change(DisplayName(directory_));
  return true;
}

void TDirectoryListBox::Refresh() {
  // Climbs one parent at a time: if /a/b/c and /a/b are gone but /a exists, it stops at /a. The
  // root is accepted without a check, which ends the loop at the latest there.
  std::string folder = directory_;
  while (folder != "/" && !IsFolder(folder)) folder = NormalFolderPath(folder + "/..");
  const bool changed = folder != directory_;
  directory_ = folder;
  Rebuild();
  if (changed) emit Change(DisplayName(directory_));
}

void TDirectoryListBox::Rebuild() {
  clear();
  const std::vector<std::string> chain = FolderChain(directory_);
  for (size_t level = 0; level < chain.size(); ++level) {
    AddEntry(chain[level], FolderName(chain[level]), static_cast<int>(level), true);
  }
  // Must come before the subfolders are added, while the last row is still the current folder. For
  // /home/docs the chain takes levels 0 to 2, row 2 becomes current, and subfolders get level 3,
  // an indent of 30 pixels.
  setCurrentRow(count() - 1);
  const int childLevel = static_cast<int>(chain.size());
  for (const std::string& name : SubfolderNames(directory_)) {
    AddEntry(ChildFolderPath(directory_, name), name, childLevel, false);
  }
}

void TDirectoryListBox::AddEntry(const std::string& path, const std::string& name, int level,
                                 bool open) {
  // Constructing the item with the list as parent appends it and gives the list ownership.
  auto* item = new QListWidgetItem(DisplayName(name), this);
  item->setData(kPathRole, QByteArray::fromStdString(path));
  item->setData(kLevelRole, level);
  item->setIcon(style()->standardIcon(open ? QStyle::SP_DirOpenIcon : QStyle::SP_DirClosedIcon));
}

void TDirectoryListBox::OpenEntry(const QListWidgetItem* item) {
  // The path is held in a string of its own because SetDirectory rebuilds the list and thereby
  // deletes the item.
  const std::string path = EntryPath(item);
  if (!path.empty()) SetDirectory(path);
}

void TDirectoryListBox::mousePressEvent(QMouseEvent* event) {
  // Emitted before the base class acts, so receivers still see the selection from before the
  // press.
  emit MouseDown(event->button(), event->position().toPoint());
  QListWidget::mousePressEvent(event);
}

void TDirectoryListBox::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    OpenEntry(itemAt(event->position().toPoint()));
    // The base handler is skipped because the rebuild may just have replaced the entry under the
    // pointer. A double click on empty space finds no item and opens nothing.
    return;
  }
  QListWidget::mouseDoubleClickEvent(event);
}

void TDirectoryListBox::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    OpenEntry(currentItem());
    return;
  }
  QListWidget::keyPressEvent(event);
}

}  // namespace gleaner
