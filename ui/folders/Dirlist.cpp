/*
 * Lists the files of the main window's folder and turns the selected ones into search masks. The
 * constructor builds the controls, then FormCreate reads the folder from main_->Dir1, fills File1,
 * fits the path into the two labels and places the window. Select then rewrites txtFilespec in the
 * main window directly. The dialog keeps a plain pointer to its owner, which must outlive it.
 */
#include "ui/folders/Dirlist.h"

#include <QAction>
#include <QFile>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "core/text/label_split.h"
#include "core/text/name_mask.h"
#include "platform/widgets/DirectoryListBox.h"
#include "platform/widgets/FileListBox.h"
#include "platform/widgets/Fonts.h"
#include "ui/index/IndexFolderAction.h"
#include "ui/main/Mainform.h"

namespace gleaner {
namespace {

constexpr int kClientWidth = 249;
constexpr int kClientHeight = 354;

QLabel* LineLabel(QWidget* parent, const char* name, int top, const QString& accessibleName) {
  auto* label = new QLabel(parent);
  label->setObjectName(QString::fromLatin1(name));
  // A folder name may hold characters that look like markup; plain text shows them as they are.
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(false);
  label->setGeometry(0, top, kClientWidth, 16);
  label->setAccessibleName(accessibleName);
  return label;
}

// The buttons share one row and differ in their left edge: top 312 plus height 33 ends at 345,
// inside the client height of 354.
QPushButton* Button(QWidget* parent, const char* name, const QString& caption, int left,
                    const QString& accessibleName, const QString& description) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setGeometry(left, 312, 81, 33);
  button->setAccessibleName(accessibleName);
  button->setAccessibleDescription(description);
  return button;
}

}  // namespace

TfrmDirListing::TfrmDirListing(TfrmMain* owner)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                         Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      main_(owner) {
  setObjectName(QStringLiteral("frmDirListing"));
  setWindowTitle(QStringLiteral("Files in Directory"));
  // Deletion on close calls for an object made with new; one on the stack would be destroyed
  // twice.
  setAttribute(Qt::WA_DeleteOnClose);  // made for one showing
  setFont(DesignFont());
  setFixedSize(kClientWidth, kClientHeight);

  lblDirName1 = LineLabel(this, "lblDirName1", 0, QStringLiteral("Directory"));
  lblDirName2 = LineLabel(this, "lblDirName2", 18, QStringLiteral("Directory, continued"));
  File1 = new TFileListBox(this);
  File1->setObjectName(QStringLiteral("File1"));
  File1->setGeometry(0, 40, kClientWidth, 260);
  File1->setAccessibleName(QStringLiteral("Files"));
  File1->setAccessibleDescription(
      QStringLiteral("The files of the directory; select the ones to add to the files to search"));
  cmdSelect = Button(this, "cmdSelect", QStringLiteral("&Select"), 38, QStringLiteral("Select"),
                     QStringLiteral("Adds the selected file names to the files to search"));
  cmdClose = Button(this, "cmdClose", QStringLiteral("&Close"), 130, QStringLiteral("Close"),
                    QStringLiteral("Closes this list"));
  connect(cmdSelect, &QPushButton::clicked, this, &TfrmDirListing::cmdSelectClick);
  connect(cmdClose, &QPushButton::clicked, this, &TfrmDirListing::cmdCloseClick);
  IndexThisFolder1 = MakeIndexFolderAction(this, "IndexThisFolder1", main_);
  // With this policy a right click shows the widget's own action list, so the action has to be
  // added as well as created.
  setContextMenuPolicy(Qt::ActionsContextMenu);
  addAction(IndexThisFolder1);
  // Comes last because it uses the labels, File1 and the font set above.
  FormCreate();
}

void TfrmDirListing::FormCreate() {
  const std::string& folder = main_->Dir1->Directory();
  File1->SetMask("*.*");
  File1->SetDirectory(folder);

  lblDirName2->clear();
  const QFontMetrics metrics(font());
  // Widths are measured in the dialog's own font, so the split matches what the labels draw.
  const LabelLines lines =
      SplitDirectoryText(QFile::decodeName(folder.c_str()), lblDirName1->width(),
                         [&metrics](const QString& text) { return metrics.horizontalAdvance(text); });
  lblDirName1->setText(lines.first);
  lblDirName2->setText(lines.second);
  const QString whole = lines.first + lines.second;
  lblDirName1->setAccessibleDescription(whole);
  lblDirName2->setAccessibleDescription(whole);
  // The second line is cut at the edge; its hint tells what it hides.
  lblDirName1->setToolTip(whole);
  lblDirName2->setToolTip(whole);

  // Beside the file specification field it adds to, resting on the status line.
  const QRect frame = main_->frameGeometry();
  move(frame.left() + main_->txtFilespec->x(),
       frame.height() - main_->pnlStatus->height() - kClientHeight);
}

// With "*.txt" in the field and a.c and b.c selected, the result is "*.txt,a.c,b.c"; with nothing
// selected the same text is set back.
void TfrmDirListing::cmdSelectClick() {
  // Built whole and set once: thousands of names set one at a time would
  // copy the growing field each time.
  QString spec = main_->txtFilespec->text();
  for (const std::string& name : File1->SelectedFileNames()) {
    if (!spec.isEmpty()) spec += QLatin1Char(',');
    // A comma in a name would read as a separator, so "a,b.c" goes in as "a?b.c".
    const std::string mask = MaskForListedName(name);
    spec += QString::fromLocal8Bit(QByteArrayView(mask.data(), static_cast<qsizetype>(mask.size())));
  }
  main_->txtFilespec->setText(spec);
}

void TfrmDirListing::cmdCloseClick() { close(); }

}  // namespace gleaner
