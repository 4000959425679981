/*
 * Builds a small form from a starting choice and gives its values back as one ReplaceChoice. Ask
 * holds the dialog on the stack, runs it and reads the fields after an accept. The Preview button
 * leads to cmdPreviewClick, which accepts once the text has been parsed without an error, so a
 * choice that reaches the caller has been through that check.
 */
#include "ui/replace/ReplaceDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/replace/replacement_text.h"
#include "platform/widgets/MessageBox.h"

namespace gleaner {

TfrmReplace::TfrmReplace(QWidget* owner, const QString& searchText, const ReplaceChoice& start) : QDialog(owner) {
  setObjectName(QStringLiteral("frmReplace"));
  setWindowTitle(QStringLiteral("Replace"));
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  auto* lblSearch = new QLabel(searchText, this);
  lblSearch->setObjectName(QStringLiteral("lblSearch"));
  // Plain text, so a search such as <b>x</b> is shown as typed; a label left to find its own
  // format could take it for markup.
  lblSearch->setTextFormat(Qt::PlainText);
  lblSearch->setAccessibleName(QStringLiteral("Search text"));
  form->addRow(QStringLiteral("Search text:"), lblSearch);
  txtReplacement = new QLineEdit(start.text, this);
  txtReplacement->setObjectName(QStringLiteral("txtReplacement"));
  txtReplacement->setAccessibleName(QStringLiteral("Replace with"));
  txtReplacement->setToolTip(QStringLiteral(
      "Plain text: $0 is the whole match, $$ a dollar,\n\\n the file's own line break, \\t a tab"));
  txtReplacement->setMinimumWidth(320);
  auto* lblReplacement = new QLabel(QStringLiteral("Replace &with:"), this);
  // A line edit has no caption to carry a shortcut, so Alt+W on the label moves to the field
  // through this link.
  lblReplacement->setBuddy(txtReplacement);
  form->addRow(lblReplacement, txtReplacement);
  layout->addLayout(form);
  chkPreserveCase = new QCheckBox(QStringLiteral("Pre&serve case"), this);
  chkPreserveCase->setObjectName(QStringLiteral("chkPreserveCase"));
  chkPreserveCase->setToolTip(QStringLiteral(
      "A match in lower case gets the text in lower case, one in\nupper case in upper case, a capitalised one capitalised"));
  chkPreserveCase->setChecked(start.preserveCase);
  chkKeepMtime = new QCheckBox(QStringLiteral("&Keep modification times"), this);
  chkKeepMtime->setObjectName(QStringLiteral("chkKeepMtime"));
  chkKeepMtime->setToolTip(QStringLiteral("Each replaced file keeps the modification time it had"));
  chkKeepMtime->setChecked(start.keepModificationTime);
  layout->addWidget(chkPreserveCase);
  layout->addWidget(chkKeepMtime);
  auto* buttons = new QDialogButtonBox(this);
  // The button box's own accepted signal is not connected; whether a press closes the dialog is up
  // to cmdPreviewClick.
  cmdPreview = buttons->addButton(QStringLiteral("&Preview"), QDialogButtonBox::AcceptRole);
  cmdPreview->setObjectName(QStringLiteral("cmdPreview"));
  cmdPreview->setToolTip(QStringLiteral("Show every change before anything is written"));
  cmdPreview->setDefault(true);
  cmdCancel = buttons->addButton(QDialogButtonBox::Cancel);
  cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
  layout->addWidget(buttons);
  connect(cmdPreview, &QPushButton::clicked, this, &TfrmReplace::cmdPreviewClick);
  connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
  // Has to follow the making of the controls, since it finds just those that exist. The tooltip is
  // copied once, so a later change to it would not reach the description.
  for (QWidget* control : findChildren<QWidget*>()) {
    if (!control->toolTip().isEmpty()) control->setAccessibleDescription(control->toolTip());
  }
}

ReplaceChoice TfrmReplace::Choice() const {
  return {txtReplacement->text(), chkPreserveCase->isChecked(), chkKeepMtime->isChecked()};
}

void TfrmReplace::cmdPreviewClick() {
  // Parsed for its error alone and then dropped; Replace1Click parses the text again with the case
  // choice.
  const Replacement parsed = ParseReplacement(txtReplacement->text().toStdString(), false);
  if (!parsed.error.empty()) {
    ShowMessageBox(this, QString::fromStdString(parsed.error), QStringLiteral("Error"), BoxIcon::Exclamation);
    return;
  }
  accept();
}

std::optional<ReplaceChoice> TfrmReplace::Ask(QWidget* owner, const QString& searchText, const ReplaceChoice& start) {
  TfrmReplace dialog(owner, searchText, start);
  // Escape and the window's close button end here too, as they reject the dialog like Cancel.
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.Choice();
}

}  // namespace gleaner
