// The Preferences editor field's presets: the common editors found on the
// search path, each with its own form for opening a file at a line; choosing
// one puts that command into the field, where it can still be changed.
#include <QCheckBox>
#include <QComboBox>

#include "core/settings/editor_command.h"
#include "platform/widgets/FilenameEdit.h"
#include "ui/prefs/Prefer.h"

namespace gleaner {

void TfrmPreferences::BuildEditorPresets() {
  cboEditorPreset = new QComboBox(TabSheet1);
  cboEditorPreset->setObjectName(QStringLiteral("cboEditorPreset"));
  cboEditorPreset->setGeometry(200, 76, 185, 25);
  const std::vector<EditorPreset> found = EditorPresetsFound();
  cboEditorPreset->setPlaceholderText(found.empty() ? QStringLiteral("No known editor found")
                                                    : QStringLiteral("Editor presets"));
  for (const EditorPreset& preset : found) {
    cboEditorPreset->addItem(QString::fromStdString(preset.name), QString::fromStdString(preset.setting));
  }
  cboEditorPreset->setCurrentIndex(-1);
  cboEditorPreset->setEnabled(!found.empty());
  const QString hint = QStringLiteral(
      "Puts the command of an editor found on this system into the editor field: %f stands for the "
      "file, %l for the line and %c for the column of the match");
  cboEditorPreset->setAccessibleName(QStringLiteral("Editor presets"));
  cboEditorPreset->setAccessibleDescription(hint);
  cboEditorPreset->setToolTip(hint);
  setTabOrder(chkShowHint, cboEditorPreset);  // before the field it fills
  connect(cboEditorPreset, &QComboBox::activated, this, [this](int index) {
    const QString setting = cboEditorPreset->itemData(index).toString();
    if (!setting.isEmpty()) txtEditor->SetText(setting);
  });
}

}  // namespace gleaner
