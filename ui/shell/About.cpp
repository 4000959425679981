/*
 * Builds the whole box once, in the constructor: four centred bold labels stacked by their top
 * offsets, with one button below them. CentredLabel makes each label a child of the dialog, so
 * Qt's parent ownership frees them with it. Only the position is left to showEvent, because one
 * object can be shown many times.
 */
#include "ui/shell/About.h"

#include <QLabel>
#include <QPushButton>

#include "platform/widgets/Fonts.h"
#include "ui/shell/Placement.h"

namespace gleaner {
namespace {

constexpr int kClientWidth = 367;
constexpr int kClientHeight = 181;

QLabel* CentredLabel(QWidget* parent, const char* name, const QString& text, int top,
                     int height, int pixelSize) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(QString::fromLatin1(name));
  QFont font = DesignFont(pixelSize);
  font.setBold(true);
  label->setFont(font);
  label->setAlignment(Qt::AlignCenter);
  // Spans the full client width, so centring the text inside the label centres it in the window.
  label->setGeometry(0, top, kClientWidth, height);
  return label;
}

}  // namespace

TfrmAbout::TfrmAbout(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("frmAbout"));
  setWindowTitle(QStringLiteral("About"));
  setFixedSize(kClientWidth, kClientHeight);
  setFont(DesignFont(14));
  QPalette aqua = palette();
  aqua.setColor(QPalette::Window, QColor(0, 255, 255));
  aqua.setColor(QPalette::WindowText, Qt::black);
  setPalette(aqua);
  setAutoFillBackground(true);

  lblProduct = CentredLabel(this, "lblProduct", QStringLiteral("Gleaner"), 14, 28, 20);
  // Starts from the label's own palette, so only the text colour differs from the rest of the box.
  QPalette navy = lblProduct->palette();
  navy.setColor(QPalette::WindowText, QColor(0, 0, 128));
  lblProduct->setPalette(navy);
  lblVersion = CentredLabel(this, "lblVersion", QStringLiteral("Version 1.7"), 48, 20, 14);
  lblAuthor = CentredLabel(this, "lblAuthor", QStringLiteral("Written by the Gleaner project"),
                           80, 20, 14);
  lblContact = CentredLabel(this, "lblContact",
                            QStringLiteral("Contact: the Gleaner project's issue tracker"),
                            104, 20, 14);

  cmdOK = new QPushButton(QStringLiteral("OK"), this);
  cmdOK->setObjectName(QStringLiteral("cmdOK"));
  // Centred by hand: (367 - 92) / 2 gives 137, and 142 + 30 leaves 9 pixels below the button.
  cmdOK->setGeometry(137, 142, 92, 30);
  cmdOK->setDefault(true);
  cmdOK->setAccessibleDescription(QStringLiteral("Closes this box"));
  connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
}

void TfrmAbout::showEvent(QShowEvent* event) {
  // Must come before the base handler, since QDialog picks a position of its own for a dialog that
  // has not been moved yet.
  CentreOnScreen(this);
  QDialog::showEvent(event);
}

}  // namespace gleaner
