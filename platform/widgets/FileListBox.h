// TFileListBox: a list of the files of one folder that match a wildcard
// mask, several of which can be selected at once (Ctrl and Shift widen the
// selection).
//
// Contract: Directory() is the folder listed and Mask() the mask ("*.*" at
// first, every name). Listed are ordinary files (regular files and links to
// them) whose names match the mask as the walk matches them; folders,
// FIFOs, sockets, devices and hidden files (names beginning with '.') are
// not. Order: the walk's, the locale's collation ignoring letter case, ties
// in byte order. Names are kept as bytes on disk and shown decoded; every
// entry is ItemHeight pixels high. SetDirectory and SetMask re-read the
// folder; Update re-reads it as it is now.
//
// Failure: a folder that cannot be read lists nothing; nothing throws.
// Not thread-safe: user-interface thread only.
#pragma once

#include <QListWidget>
#include <string>
#include <vector>

namespace gleaner {

// The names TFileListBox lists for FOLDER and MASK, in its order.
std::vector<std::string> ListedFileNames(const std::string& folder, const std::string& mask);

class TFileListBox : public QListWidget {
  Q_OBJECT
 public:
  static constexpr int ItemHeight = 16;

  explicit TFileListBox(QWidget* parent = nullptr);

  const std::string& Directory() const { return directory_; }
  const std::string& Mask() const { return mask_; }
  void SetDirectory(const std::string& folder);
  void SetMask(const std::string& mask);
  void Update();

  // The file name of entry ROW as bytes (empty for no such entry).
  std::string FileName(int row) const;
  // The selected entries' names, first to last.
  std::vector<std::string> SelectedFileNames() const;

 private:
  std::string directory_;
  std::string mask_ = "*.*";
};

}  // namespace gleaner
