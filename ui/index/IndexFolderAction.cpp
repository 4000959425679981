/*
 * Makes a menu action that starts an index build through the shared IndexJobs and points its
 * progress at the status panel. The folder and the encoding setting are read at the trigger, not
 * when the action is made.
 */
#include "ui/index/IndexFolderAction.h"

#include <QAction>

#include "platform/widgets/DirectoryListBox.h"
#include "ui/index/IndexJobs.h"
#include "ui/main/Mainform.h"

namespace gleaner {

QAction* MakeIndexFolderAction(QObject* parent, const char* name, TfrmMain* main) {
  auto* action = new QAction(QStringLiteral("&Index this folder"), parent);
  action->setObjectName(QString::fromLatin1(name));
  action->setToolTip(QStringLiteral(
      "Build this folder's index in the background, so searches of it read only the files that may match"));
  // Here main is the context object: destroying it drops the connection, so the captured pointer
  // is not used afterwards.
  QObject::connect(action, &QAction::triggered, main, [main] {
    IndexJobs& jobs = IndexJobs::Instance();
    if (!jobs.Start(main->Dir1->Directory(), main->settings.LegacyTextEncoding)) return;
    jobs.ReportTo(main->pnlStatus);
  });
  return action;
}

}  // namespace gleaner
