#include "ui/search/HyphenNote.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>

#include "core/search/hyphen_hint.h"

namespace gleaner {
namespace {

constexpr int kNotePixels = 11;

void ShowNote(QLabel* note, const QComboBox* field, const QCheckBox* literal) {
  const std::optional<std::string> hint =
      HyphenHint(field->currentText().toStdString(), literal->isChecked());
  note->setText(hint ? QString::fromStdString(*hint) : QString());
  note->setAccessibleDescription(note->text());
  note->adjustSize();
  note->setVisible(hint.has_value());
  // It stands over the top of the boxes beside the field while it shows.
  if (hint) note->raise();
}

}  // namespace

QLabel* AttachHyphenNote(QWidget* panel, QComboBox* field, QCheckBox* literal) {
  auto* note = new QLabel(panel);
  note->setObjectName(QStringLiteral("lblHyphenNote"));
  note->setAccessibleName(QStringLiteral("Search text note"));
  note->setTextFormat(Qt::PlainText);
  QFont font = note->font();
  font.setPixelSize(kNotePixels);
  note->setFont(font);
  // A note's colours, so it reads as one over whatever it covers.
  note->setAutoFillBackground(true);
  note->setBackgroundRole(QPalette::ToolTipBase);
  note->setForegroundRole(QPalette::ToolTipText);
  note->setContentsMargins(2, 0, 2, 0);
  note->move(field->x(), field->geometry().bottom() + 1);
  note->setVisible(false);
  QObject::connect(field, &QComboBox::editTextChanged, note, [=] { ShowNote(note, field, literal); });
  QObject::connect(literal, &QCheckBox::toggled, note, [=] { ShowNote(note, field, literal); });
  return note;
}

}  // namespace gleaner
