/*
 * Looks up each label and box by Qt's internal object names and fills in only what is missing,
 * leaving an existing buddy or accessible name alone.
 */
#include "platform/widgets/FileDialogLabels.h"

#include <QComboBox>
#include <QFileDialog>
#include <QLabel>

namespace gleaner {

void LabelFileDialogBoxes(QFileDialog& dialog) {
  const struct {
    const char* label;
    const char* box;
  } pairs[] = {{"lookInLabel", "lookInCombo"}, {"fileTypeLabel", "fileTypeCombo"}};
  for (const auto& pair : pairs) {
    auto* label = dialog.findChild<QLabel*>(QString::fromLatin1(pair.label));
    auto* box = dialog.findChild<QComboBox*>(QString::fromLatin1(pair.box));
    if (label == nullptr || box == nullptr) continue;
    if (label->buddy() == nullptr) label->setBuddy(box);
    // Other platforms take the name itself rather than the label's relation.
    if (box->accessibleName().isEmpty()) {
      // text() returns a copy, so stripping the accelerator mark leaves the visible label
      // unchanged.
      box->setAccessibleName(label->text().remove(QLatin1Char('&')).trimmed());
    }
  }
}

}  // namespace gleaner
