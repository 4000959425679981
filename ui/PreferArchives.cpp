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
#include "ui/Mainform.h"
#include "ui/Prefer.h"

namespace gleaner {
namespace {

void Describe(QWidget* control, const QString& name, const QString& description) {
  control->setAccessibleName(name);
  control->setAccessibleDescription(description);
  control->setToolTip(description);
}

}  // namespace

void TfrmPreferences::BuildArchives() {
  TabSheet5 = new QWidget;
  TabSheet5->setObjectName(QStringLiteral("TabSheet5"));
  PageControl1->addTab(TabSheet5, QStringLiteral("Archives"));

  txtNestedArchives = new TRxSpinEdit(TabSheet5);
  txtNestedArchives->setObjectName(QStringLiteral("txtNestedArchives"));
  txtNestedArchives->setGeometry(240, 8, 73, 25);
  txtNestedArchives->SetBounds(0, kMaxNestedDepth);
  txtNestedArchives->SetIncrement(1);
  Describe(txtNestedArchives, QStringLiteral("Levels of archives inside archives"),
           QStringLiteral("How deep archives found inside archives are unpacked and searched\n"
                          "(0: an archive inside an archive is not unpacked)"));
  lblNestedArchives = new QLabel(QStringLiteral("&Levels of archives inside archives"), TabSheet5);
  lblNestedArchives->setObjectName(QStringLiteral("lblNestedArchives"));
  lblNestedArchives->move(8, 16);
  lblNestedArchives->adjustSize();
  lblNestedArchives->setBuddy(txtNestedArchives);
  lblNestedArchives->setAccessibleName(QStringLiteral("Levels of archives inside archives"));
  lblNestedRange = new QLabel(QStringLiteral("(0 - 5)"), TabSheet5);
  lblNestedRange->setObjectName(QStringLiteral("lblNestedRange"));
  lblNestedRange->move(332, 16);
  lblNestedRange->adjustSize();
  lblNestedRange->setAccessibleName(QStringLiteral("(0 - 5)"));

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
