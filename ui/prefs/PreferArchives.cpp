// The Preferences dialog's "Archives" tab: how many levels of archives
// inside archives a search unpacks, and (PreferDocuments.cpp) whether
// documents are searched as their text. Read from the main window when the
// dialog shows and stored with the others by OK, which reloads it into the
// main window.
#include <QCheckBox>
#include <QLabel>
#include <QTabWidget>

#include "core/settings/archive_options.h"
#include "platform/registry/Registry.h"
#include "platform/widgets/SpinEdit.h"
#include "ui/main/Mainform.h"
#include "ui/prefs/Prefer.h"
#include "ui/prefs/PreferControls.h"

namespace gleaner {

void TfrmPreferences::BuildArchives() {
  TabSheet5 = new QWidget;
  TabSheet5->setObjectName(QStringLiteral("TabSheet5"));
  PageControl1->addTab(TabSheet5, QStringLiteral("Archives"));

  txtNestedArchives = Place(new TRxSpinEdit(TabSheet5), "txtNestedArchives", 240, 8, 73, 25);
  txtNestedArchives->SetBounds(0, kMaxNestedDepth);
  txtNestedArchives->SetIncrement(1);
  DescribeWithHint(txtNestedArchives, QStringLiteral("Levels of archives inside archives"),
           QStringLiteral("How deep archives found inside archives are unpacked and searched\n"
                          "(0: an archive inside an archive is not unpacked)"));
  lblNestedArchives = MakeLabel(TabSheet5, "lblNestedArchives", QStringLiteral("&Levels of archives inside archives"),
                                8, 16, txtNestedArchives);
  lblNestedRange = MakeLabel(TabSheet5, "lblNestedRange", QStringLiteral("(0 - 5)"), 332, 16);

}

void TfrmPreferences::ShowArchiveOptions() {
  txtNestedArchives->SetValue(main_.archiveOptions.NestedArchives);
  chkSearchDocuments->setChecked(main_.archiveOptions.SearchDocuments);
}

void TfrmPreferences::WriteArchiveOptions(TRegistry& registry) {
  ArchiveOptions options;
  options.NestedArchives = txtNestedArchives->Value();
  options.SearchDocuments = chkSearchDocuments->isChecked();
  for (auto& [name, value] : ArchiveOptionsValues(options)) registry.Write(name, std::move(value));
}

}  // namespace gleaner
