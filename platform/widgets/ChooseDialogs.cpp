/*
 * Asks the user for a font or a colour, through a replaceable chooser if one is set and through a
 * real dialog otherwise. The font dialog keeps its state in its own widgets: MakeFontDialog builds
 * them under fixed object names, and FontDialogChoice finds them again by those names to read the
 * answer. The live sample and the final result both go through FontDialogChoice, so what is
 * previewed is what is returned. The choosers are process-wide state.
 */
#include "platform/widgets/ChooseDialogs.h"

#include <QColorDialog>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <memory>

#include "platform/widgets/StoredFont.h"

namespace gleaner {
namespace {

// Returns a reference to one static chooser, so SetFontChooser can replace it in place and
// ChooseFont sees the change. It starts empty, which means the real dialog is used.
FontChooser& FontHook() {
  static FontChooser chooser;
  return chooser;
}

ColorChooser& ColorHook() {
  static ColorChooser chooser;
  return chooser;
}

void Describe(QWidget* widget, const QString& name, const QString& description) {
  widget->setAccessibleName(name);
  widget->setAccessibleDescription(description);
}

}  // namespace

QDialog* MakeFontDialog(QWidget* owner, const FontChoice& current) {
  auto* dialog = new QDialog(owner);
  dialog->setObjectName(QStringLiteral("FontDialog1"));
  dialog->setWindowTitle(QStringLiteral("Font"));
  // Kept on the dialog so that FontDialogChoice can fall back to it when no family is selected, as
  // happens when the current family is not in the list.
  dialog->setProperty("currentFamily", current.family);
  auto* families = new QListWidget(dialog);
  families->setObjectName(QStringLiteral("lstFamilies"));
  families->addItems(QFontDatabase::families());
  Describe(families, QStringLiteral("Font"), QStringLiteral("The installed font families"));
  // MatchFixedString compares the whole name without regard to case, so a family stored in another
  // case is still found.
  const auto found = families->findItems(current.family, Qt::MatchFixedString);
  if (!found.isEmpty()) families->setCurrentItem(found.front());
  auto* sizes = new QListWidget(dialog);
  sizes->setObjectName(QStringLiteral("lstSizes"));
  for (int points = kFontDialogMinPoints; points <= kFontDialogMaxPoints; ++points) {
    sizes->addItem(QString::number(points));
  }
  Describe(sizes, QStringLiteral("Size"), QStringLiteral("The size in points, 8 to 12"));
  const int sizeRow = current.points - kFontDialogMinPoints;
  // Rows map to points by offset: 11 points is row 3 of 0 to 4. A size outside the list, such as
  // 14 (row 6), also selects row 3, so accepting the dialog then yields 11 points.
  sizes->setCurrentRow(sizeRow >= 0 && sizeRow < sizes->count() ? sizeRow : 3);
  auto* sample = new QLabel(QStringLiteral("AaBbYyZz 0123"), dialog);
  sample->setObjectName(QStringLiteral("lblSample"));
  sample->setMinimumHeight(40);
  Describe(sample, QStringLiteral("Sample"), QStringLiteral("The chosen font"));
  // The lambda reads the lists through the dialog, so both must exist under their object names
  // before it first runs.
  auto showSample = [dialog, sample] {
    const FontChoice choice = FontDialogChoice(dialog);
    sample->setFont(StoredFont(choice.family, choice.points, FontUse::General));
  };
  QObject::connect(families, &QListWidget::itemSelectionChanged, dialog, showSample);
  QObject::connect(sizes, &QListWidget::currentRowChanged, dialog, showSample);
  // The initial rows were selected before the signals were connected, so the sample has to be set
  // once by hand.
  showSample();
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
  buttons->button(QDialogButtonBox::Ok)->setAccessibleDescription(QStringLiteral("Takes the chosen font"));
  buttons->button(QDialogButtonBox::Cancel)
      ->setAccessibleDescription(QStringLiteral("Closes without changing the font"));
  QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
  auto* grid = new QGridLayout(dialog);
  auto* familyLabel = new QLabel(QStringLiteral("&Font:"), dialog);
  familyLabel->setBuddy(families);
  auto* sizeLabel = new QLabel(QStringLiteral("&Size:"), dialog);
  sizeLabel->setBuddy(sizes);
  grid->addWidget(familyLabel, 0, 0);
  grid->addWidget(sizeLabel, 0, 1);
  grid->addWidget(families, 1, 0);
  grid->addWidget(sizes, 1, 1);
  grid->addWidget(sample, 2, 0, 1, 2);
  grid->addWidget(buttons, 3, 0, 1, 2);
  grid->setColumnStretch(0, 3);
  return dialog;
}

FontChoice FontDialogChoice(const QDialog* dialog) {
  FontChoice choice;
  const auto* families = dialog->findChild<QListWidget*>(QStringLiteral("lstFamilies"));
  const auto* sizes = dialog->findChild<QListWidget*>(QStringLiteral("lstSizes"));
  // The selected family, not the current row: a shown list makes its first
  // row current when it takes the focus, which is no choice of the user's.
  const QList<QListWidgetItem*> picked = families->selectedItems();
  choice.family = !picked.isEmpty() ? picked.front()->text()
                                    : dialog->property("currentFamily").toString();
  // With no current row, currentRow() is -1; raising it to 0 gives the smallest size, 8 points,
  // instead of 7.
  choice.points = kFontDialogMinPoints + std::max(0, sizes->currentRow());
  return choice;
}

std::optional<FontChoice> ChooseFont(QWidget* owner, const FontChoice& current) {
  if (FontHook()) return FontHook()(owner, current);
  // Owned here as well as parented to the owner: the dialog is deleted on return instead of piling
  // up as a hidden child of the owner with each call. The answer is read from its widgets before
  // that happens.
  std::unique_ptr<QDialog> dialog(MakeFontDialog(owner, current));
  if (dialog->exec() != QDialog::Accepted) return std::nullopt;
  return FontDialogChoice(dialog.get());
}

std::optional<QColor> ChooseColor(QWidget* owner, const QColor& current) {
  if (ColorHook()) return ColorHook()(owner, current);
  QColorDialog dialog(current, owner);
  // Without the alpha channel the user can pick only solid colours.
  dialog.setOption(QColorDialog::ShowAlphaChannel, false);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.selectedColor();
}

// Hands back the chooser it replaces, so a caller can restore it later. Passing an empty chooser
// brings the real dialog back.
FontChooser SetFontChooser(FontChooser chooser) {
  FontChooser previous = std::move(FontHook());
  FontHook() = std::move(chooser);
  return previous;
}

ColorChooser SetColorChooser(ColorChooser chooser) {
  ColorChooser previous = std::move(ColorHook());
  ColorHook() = std::move(chooser);
  return previous;
}

}  // namespace gleaner
