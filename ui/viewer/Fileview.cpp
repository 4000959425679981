/*
 * Shows one file with its matches coloured and moves the caret between them. The constructor only
 * builds the controls; the first show runs FormShow, which sizes the window, turns the main
 * window's settings and selected row into a request, and hands the file read to ShowFile. ShowFile
 * colours the marks and records them in the shared ViewerState, which SetFirstPosition and
 * MoveToMatch read, so it has to run before them. A recorded position is a character offset for a
 * binary file but a line number for a text.
 */
#include "ui/viewer/Fileview.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QStyle>
#include <charconv>

#include "core/results/viewer_file.h"
#include "core/search/result_row.h"
#include "core/search/row_texts.h"
#include "platform/widgets/BitButton.h"
#include "platform/widgets/Fonts.h"
#include "platform/widgets/ListView.h"
#include "platform/widgets/MessageBox.h"
#include "platform/widgets/RichEdit.h"
#include "ui/main/Mainform.h"
#include "ui/shell/Pictures.h"
#include "ui/shell/WaitCursor.h"
#include "ui/viewer/LineGutter.h"
#include "ui/viewer/ViewerColors.h"
#include "ui/viewer/ViewerSize.h"

namespace gleaner {
namespace {

constexpr QSize kDesignOuterSize{1024, 735};
constexpr QSize kCompactOuterSize{800, 575};
// The buttons are 49 pixels high, which leaves 8 below them.
constexpr int kButtonsAboveBottom = 57;
constexpr int kTextAboveButtons = 15;

// Returns the widget with its own type, so making, placing and storing it fit in one expression.
template <typename Widget>
Widget* Place(Widget* widget, const char* name, int left, int top, int width, int height,
              const QString& accessibleName, const QString& description) {
  widget->setObjectName(QString::fromLatin1(name));
  widget->setGeometry(left, top, width, height);
  widget->setAccessibleName(accessibleName);
  widget->setAccessibleDescription(description);
  return widget;
}

TBitBtn* NavigationButton(QWidget* parent, const char* name, const QString& caption,
                          QStyle::StandardPixmap picture, int left, const QString& accessibleName,
                          const QString& description) {
  auto* button = Place(new TBitBtn(parent), name, left, 592, 142, 49, accessibleName, description);
  button->setText(caption);
  button->setIcon(parent->style()->standardIcon(picture));
  button->setIconSize({kButtonPictureSize, kButtonPictureSize});
  // Push buttons in a QDialog are auto-default, so Enter could press one of them; this and the
  // same call on cmdClose prevent it.
  button->setAutoDefault(false);
  return button;
}

// Parsing stops at the first character that is not a digit, so "1234 KB" gives 1234 and "12,345"
// gives 12. Empty text, text that starts with no number, a negative value and one too large for 64
// bits all give 0.
int64_t SizeOfRow(const std::string& size) {
  int64_t bytes = 0;
  const auto [end, error] = std::from_chars(size.data(), size.data() + size.size(), bytes);
  return error == std::errc() && bytes > 0 ? bytes : 0;
}

}  // namespace

// One object for the whole program, made on the first call and outliving each viewer. FormShow
// resets its count, so only the entries below ViewMatchCount belong to the current file.
ViewerState& TheViewerState() {
  static ViewerState state;
  return state;
}

// The object must come from new, because WA_DeleteOnClose deletes it, and OWNER must outlive it,
// because FormShow reads settings and controls through owner_.
TfrmViewer::TfrmViewer(TfrmMain* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                         Qt::WindowCloseButtonHint),
      owner_(owner) {
  setObjectName(QStringLiteral("frmViewer"));
  setWindowTitle(QStringLiteral("File Viewer"));
  // No accessible name of its own: a reader then speaks the caption, which
  // names the file once it is opened.
  setAccessibleDescription(QStringLiteral("The file with every match coloured"));
  setFont(DesignFont());
  setAttribute(Qt::WA_DeleteOnClose);  // freed when it closes, however it closes
  setSizeGripEnabled(true);
  // The window is still hidden, so Qt holds the resize event back until it is shown. That matters
  // because FormResize uses the buttons, which are only made below.
  resize(kDesignOuterSize);

  edtFile = Place(new TRichEdit(this), "edtFile", 0, 0, 1014, 577, QStringLiteral("File text"),
                  QStringLiteral("The file's text with every match coloured; Previous Match and "
                                 "Next Match start from the caret"));
  gutLines = new TLineGutter(edtFile);
  cmdPrev = NavigationButton(this, "cmdPrev", QStringLiteral("&Previous Match"), QStyle::SP_ArrowUp,
                             275, QStringLiteral("Previous Match"),
                             QStringLiteral("Moves to the last match before the caret"));
  cmdNext = NavigationButton(this, "cmdNext", QStringLiteral("&Next Match"), QStyle::SP_ArrowDown,
                             435, QStringLiteral("Next Match"),
                             QStringLiteral("Moves to the first match after the caret"));
  cmdClose = Place(new QPushButton(QStringLiteral("&Close"), this), "cmdClose", 611, 592, 113, 49,
                   QStringLiteral("Close"), QStringLiteral("Closes the viewer"));
  cmdClose->setAutoDefault(false);
  // Each call puts its second widget right after its first, so the chain is built from front to
  // back.
  setTabOrder(edtFile, cmdPrev);
  setTabOrder(cmdPrev, cmdNext);
  setTabOrder(cmdNext, cmdClose);
  BuildFind();

  connect(cmdPrev, &QPushButton::clicked, this, &TfrmViewer::cmdPrevClick);
  connect(cmdNext, &QPushButton::clicked, this, &TfrmViewer::cmdNextClick);
  connect(cmdClose, &QPushButton::clicked, this, &TfrmViewer::cmdCloseClick);
}

void TfrmViewer::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // A spontaneous event comes from the window system, such as a restore after minimising, and must
  // not load the file again. The flag is set before FormShow because a message box in there runs
  // its own event loop.
  if (!event->spontaneous() && !prepared_) {
    prepared_ = true;
    FormShow();
  }
}

void TfrmViewer::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  FormResize(event->size());
}

void TfrmViewer::closeEvent(QCloseEvent* event) {
  FormClose();
  QDialog::closeEvent(event);
}

void TfrmViewer::FormClose() {
  // Only the size outlives the window, which is freed (WA_DeleteOnClose).
  SaveViewerSize(size());
}

// Keeps the buttons at a fixed distance from the bottom and gives the text the rest. A client
// height of 700 puts the buttons at 643 and makes the text 643 - 15 = 628 high. The buttons keep
// their left edges, and they must move first because the text's height is taken from cmdClose.
void TfrmViewer::FormResize(QSize client) {
  const int top = client.height() - kButtonsAboveBottom;
  for (QWidget* button : {static_cast<QWidget*>(cmdPrev), static_cast<QWidget*>(cmdNext),
                          static_cast<QWidget*>(cmdClose)}) {
    button->move(button->x(), top);
  }
  // QRect::right() is left + width - 1, so with the design position this starts at 611 + 113 - 1 +
  // 16 = 739.
  PlaceFind(cmdClose->geometry().right() + 16, top, cmdPrev->x(), client.width());
  edtFile->setGeometry(edtFile->x(), edtFile->y(), client.width(), cmdClose->y() - kTextAboveButtons);
}

void TfrmViewer::FormShow() {
  // The outer sizes of the design include the frame the system draws.
  const QSize frame = frameGeometry().size() - geometry().size();
  // Only a width of exactly 800 takes the compact layout; any other width, smaller ones included,
  // gets the design size.
  if (owner_->ScreenSize().width() == 800) {
    move(x(), 0);
    resize(kCompactOuterSize - frame);
    // FormResize below sets the text's size and the buttons' tops again, so what lasts from these
    // four lines is the left edges 130, 290 and 470.
    edtFile->resize(790, 475);
    cmdPrev->setGeometry(130, 490, cmdPrev->width(), cmdPrev->height());
    cmdNext->setGeometry(290, 490, cmdNext->width(), cmdNext->height());
    cmdClose->setGeometry(470, 490, cmdClose->width(), cmdClose->height());
    FormResize(kCompactOuterSize - frame);
  } else {
    move(0, 0);
    // resize() takes the client size, so the frame comes off first: a frame of 16 x 39 would leave
    // 1008 x 696.
    resize(kDesignOuterSize - frame);
    FormResize(kDesignOuterSize - frame);
  }
  // A stored size overrides either layout, and the resize event it causes places the controls
  // again.
  if (const std::optional<QSize> stored = StoredViewerSize()) resize(*stored);

  // Boxes wait for the normal cursor: a busy cursor over a question that
  // waits for the user would say the program is still working.
  bool cut = false;
  QString loadError;
  {
    WaitCursor busy;  // from the start of the preparation to the first position
    const Settings& settings = owner_->settings;
    edtFile->SetFontName(QString::fromStdString(settings.ViewerFontName));
    edtFile->SetFontSize(settings.ViewerFontSize);
    const ViewerColors colors = ColorsForViewer(settings, palette());
    edtFile->SetFontColor(colors.text);
    QPalette background = edtFile->palette();
    background.setColor(QPalette::Base, colors.base);
    edtFile->setPalette(background);

    const int selected = owner_->lstFiles1->SelectedRow();
    // With no row selected a default one stands in. Only the type and size come from the row; the
    // path is the owner's CurrentFilePath, so both have to describe the same file.
    const ResultRow row = selected >= 0 ? RowFromTexts(owner_->lstFiles1->Row(selected)) : ResultRow{};
    ViewerState& state = TheViewerState();
    // Both fields must be set before ShowFile, which branches on the first and numbers its marks
    // from the second.
    state.ViewBinary = row.Type == "B";
    state.ViewMatchCount = 0;
    ViewerRequest request;
    request.path = owner_->CurrentFilePath;
    request.binary = state.ViewBinary;
    request.size = SizeOfRow(row.Size);
    request.maxShownBytes = MaxShownBytes;
    request.pattern = owner_->ListPattern;
    request.caseSensitive = owner_->chkCase->isChecked();
    request.limit = ViewerMatchLimit(settings.MaxMatches);
    request.maxMatchLen = settings.MaxMatchLen;
    request.binaryChars = owner_->Globals().BinaryChars;
    request.legacyEncoding = settings.LegacyTextEncoding;
    const ViewerFile file = ReadViewerFile(request);
    ShowFile(file);
    // Copied out because the file's data ends with this block, while the boxes are shown after it.
    cut = file.cut;
    // A binary file that cannot be read opens empty without a word.
    if (!state.ViewBinary) loadError = QString::fromStdString(file.error);
    SetFirstPosition();
    ShowMatchNumber(-1);
  }
  edtFile->setFocus();
  if (!loadError.isEmpty()) ShowMessageBox(this, loadError, QString(), BoxIcon::Exclamation);
  if (cut) {
    // Shifting by 20 divides by 1,048,576 and rounds down, so a limit of 5,242,880 bytes would
    // read as 5 MB.
    ShowMessageBox(this,
                   QStringLiteral("The file is too large to be shown whole: only its first %1 MB "
                                  "are shown, with the matches in them.")
                       .arg(MaxShownBytes >> 20),
                   QStringLiteral("Message"), BoxIcon::Information);
  }
}

// Works in passes that depend on each other: the text goes in first because lines are looked up in
// the box, then each mark is coloured and recorded, then the stretches are painted over the line
// colours. Colouring works through the selection, which is left on the last piece;
// SetFirstPosition puts it right afterwards.
void TfrmViewer::ShowFile(const ViewerFile& file) {
  ViewerState& state = TheViewerState();
  edtFile->SetWordWrap(state.ViewBinary);
  edtFile->SetText(ShownText(file));
  gutLines->Refresh();
  if (!file.label.empty()) {
    // Adds to the caption as it stands, so a second call on the same window would append a second
    // label.
    setWindowTitle(QStringLiteral("%1 (%2)").arg(windowTitle(), QString::fromStdString(file.label)));
  }
  const ViewerColors colors = ColorsForViewer(owner_->settings, palette());
  for (const ViewerMark& mark : file.marks) {
    const int k = state.ViewMatchCount++;
    if (state.ViewBinary) {
      // The display text is ASCII: its byte offsets are the box's, and a
      // mark is the match itself.
      edtFile->SetSelection(mark.offset, mark.length);
      state.ViewMatchPos[k] = mark.offset;
      edtFile->SetSelColor(colors.high, colors.mark);
    } else {
      // A text's bytes are not the box's characters: the box finds the line.
      const int start = edtFile->LineIndex(mark.line);
      // LineLength is given the line's first character here, not its number.
      edtFile->SetSelection(start, edtFile->LineLength(start));
      state.ViewMatchPos[k] = mark.line;
      state.ViewLineStart[k] = start;
      edtFile->SetSelColor(colors.high);
    }
  }
  // The band lies under each match's own characters, over its line's colour.
  for (const ViewerStretch& stretch : file.stretches) {
    // The stretch names its mark by index, which matches k above because the count started at
    // zero. With a line starting at 120, a stretch at 4 of length 6 selects characters 124 to 129.
    edtFile->SetSelection(state.ViewLineStart[stretch.mark] + stretch.chars.start, stretch.chars.length);
    edtFile->SetSelColor(colors.high, colors.mark);
  }
}

// StartMatch is read in two ways: as an index from zero into the recorded matches for a binary
// file, and as a line number from one for a text. A negative value opens either kind at the top.
void TfrmViewer::SetFirstPosition() {
  const ViewerState& state = TheViewerState();
  if (StartMatch < 0) {
    edtFile->SetSelection(0, 0);
    return;
  }
  if (state.ViewBinary) {
    // A row past the matches recorded here (the match list keeps
    // characters this view drops) opens at the top.
    if (StartMatch >= state.ViewMatchCount) {
      edtFile->SetSelection(0, 0);
      return;
    }
    const int32_t q = state.ViewMatchPos[StartMatch];
    edtFile->LineScroll(edtFile->LineFromChar(q));
    edtFile->SetSelection(q, 0);
    return;
  }
  const int line = std::clamp(StartMatch - 1, 0, edtFile->LineCount() - 1);
  edtFile->LineScroll(line);
  edtFile->SetSelection(edtFile->LineIndex(line), 0);
}

// Searches from the caret instead of a remembered match, so a click or an arrow key in the text
// changes where the next step starts. When StepToMatch gives a negative index, the view, caret and
// match number stay as they are.
void TfrmViewer::MoveToMatch(MatchDirection direction) {
  const ViewerState& state = TheViewerState();
  const int c = edtFile->SelStart();
  const int m = edtFile->LineFromChar(c);
  const int k = StepToMatch(state, state.ViewBinary ? c : m, direction);
  if (k < 0) return;
  const int32_t v = state.ViewMatchPos[k];
  const int target = state.ViewBinary ? edtFile->LineFromChar(v) : v;
  const int caret = state.ViewBinary ? v : edtFile->LineIndex(v);
  ScrollToThird(target);
  edtFile->SetSelection(caret, 0);
  ShowMatchNumber(k);
}

void TfrmViewer::cmdPrevClick() { MoveToMatch(MatchDirection::Previous); }
void TfrmViewer::cmdNextClick() { MoveToMatch(MatchDirection::Next); }
// Going through close() runs closeEvent, so the size is saved before the window is freed.
void TfrmViewer::cmdCloseClick() { close(); }

}  // namespace gleaner
