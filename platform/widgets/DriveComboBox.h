// TDriveComboBox: the drive selector of the main window. It offers the
// mounted file systems (drive letters on Windows), each shown by its mount
// point, and says when the user picks another one. It is not tied to any
// directory list; its owner decides what a change means.
//
// Contract: Drive() is the chosen mount point ("/" at start when listed).
// SetMountPoints replaces the offered list (the live list is read at
// construction). Change fires whenever the chosen entry changes, by the user
// or by code.
//
// Failure: none; an empty list offers "/".
#pragma once

#include <QComboBox>
#include <string>
#include <vector>

namespace gleaner {

class TDriveComboBox : public QComboBox {
  Q_OBJECT
 public:
  explicit TDriveComboBox(QWidget* parent = nullptr);

  std::string Drive() const;
  void SetMountPoints(const std::vector<std::string>& mountPoints);

 signals:
  void Change(const QString& drive);
};

}  // namespace gleaner
