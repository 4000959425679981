// The right mouse button on the folder list lists that folder's files.
#include "ui/folders/Dirlist.h"
#include "ui/main/Mainform.h"

namespace gleaner {

void TfrmMain::Dir1MouseDown(Qt::MouseButton button, const QPoint& position) {
  (void)position;
  if (button != Qt::RightButton) return;
  auto* listing = new TfrmDirListing(this);  // deletes itself when it closes
  listing->exec();
}

}  // namespace gleaner
