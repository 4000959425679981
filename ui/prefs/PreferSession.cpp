// The Preferences dialog's "Session" tab: whether the next start brings back
// this session's folder, option boxes, file specifications and searches. Its
// one value is read from the store when the dialog shows and stored with
// the others by OK; the session itself is written when the main window
// closes.
#include <QCheckBox>
#include <QLabel>
#include <QTabWidget>

#include "core/settings/window_state.h"
#include "platform/registry/Registry.h"
#include "ui/prefs/Prefer.h"
#include "ui/prefs/PreferControls.h"

namespace gleaner {

void TfrmPreferences::BuildSession() {
  TabSheet3 = new QWidget;
  TabSheet3->setObjectName(QStringLiteral("TabSheet3"));
  PageControl1->addTab(TabSheet3, QStringLiteral("Session"));
  chkRemember = Place(new QCheckBox(QStringLiteral("&Remember the folder, options and searches"), TabSheet3),
                      "chkRemember", 8, 16, 380, 17);
  const QString hint = QStringLiteral(
      "Start the next time in the folder of this session, with its option\nboxes, its file "
      "specifications and the texts searched for in the\nsearch box's list (the newest first, "
      "at most 50)");
  DescribeWithHint(chkRemember, QStringLiteral("Remember the folder, options and searches"), hint);
}

bool StoredRememberSession() {
  TRegistry registry;
  if (!registry.OpenKeyReadOnly(kSettingsKey)) return false;
  return ReadRememberedSearch(&registry.Key()).remember;
}

}  // namespace gleaner
