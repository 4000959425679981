/*
 * Offers mount points in a combo box, each entry pairing decoded text for display with the raw
 * bytes that Drive returns. Refilling selects the first entry silently; later index changes are
 * passed on as Change.
 */
#include "platform/widgets/DriveComboBox.h"

#include <QFile>
#include <QStyle>

#include "platform/widgets/MountPoints.h"

namespace gleaner {

TDriveComboBox::TDriveComboBox(QWidget* parent) : QComboBox(parent) {
  setEditable(false);
  SetMountPoints(SystemMountPoints());
  connect(this, &QComboBox::currentIndexChanged, this, [this](int index) {
    // The index is -1 when no entry is current, which is not reported.
    if (index >= 0) emit Change(itemText(index));
  });
}

std::string TDriveComboBox::Drive() const {
  return currentData().toByteArray().toStdString();
}

void TDriveComboBox::SetMountPoints(const std::vector<std::string>& mountPoints) {
  const QSignalBlocker quiet(this);  // refilling the list is not the user's choice
  clear();
  const QIcon icon = style()->standardIcon(QStyle::SP_DriveHDIcon);
  for (const std::string& point : mountPoints) {
    addItem(icon, QFile::decodeName(point.c_str()), QByteArray::fromStdString(point));
  }
  // Keeps at least one entry, so Drive has a path to return after a refill.
  if (count() == 0) addItem(icon, QStringLiteral("/"), QByteArray("/"));
  setCurrentIndex(0);
}

}  // namespace gleaner
