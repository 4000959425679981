#include "ui/viewer/Fileview.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QPushButton>
#include <QResizeEvent>
#include <QStyle>
#include <charconv>

#include "core/encoding/file_encoding.h"
#include "core/files/open_file.h"
#include "core/results/viewer_text.h"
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
#include "ui/viewer/ViewerColors.h"
#include "ui/viewer/ViewerSize.h"

namespace gleaner {
namespace {

constexpr QSize kDesignOuterSize{1024, 735};
constexpr QSize kCompactOuterSize{800, 575};
constexpr int kButtonsAboveBottom = 57;
constexpr int kTextAboveButtons = 15;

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
  button->setAutoDefault(false);
  return button;
}

int64_t SizeOfRow(const std::string& size) {
  int64_t bytes = 0;
  const auto [end, error] = std::from_chars(size.data(), size.data() + size.size(), bytes);
  return error == std::errc() && bytes > 0 ? bytes : 0;
}

}  // namespace

ViewerState& TheViewerState() {
  static ViewerState state;
  return state;
}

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
  resize(kDesignOuterSize);

  edtFile = Place(new TRichEdit(this), "edtFile", 0, 0, 1014, 577, QStringLiteral("File text"),
                  QStringLiteral("The file's text with every match coloured; Previous Match and "
                                 "Next Match start from the caret"));
  cmdPrev = NavigationButton(this, "cmdPrev", QStringLiteral("&Previous Match"), QStyle::SP_ArrowUp,
                             275, QStringLiteral("Previous Match"),
                             QStringLiteral("Moves to the last match before the caret"));
  cmdNext = NavigationButton(this, "cmdNext", QStringLiteral("&Next Match"), QStyle::SP_ArrowDown,
                             435, QStringLiteral("Next Match"),
                             QStringLiteral("Moves to the first match after the caret"));
  cmdClose = Place(new QPushButton(QStringLiteral("&Close"), this), "cmdClose", 611, 592, 113, 49,
                   QStringLiteral("Close"), QStringLiteral("Closes the viewer"));
  cmdClose->setAutoDefault(false);
  setTabOrder(edtFile, cmdPrev);
  setTabOrder(cmdPrev, cmdNext);
  setTabOrder(cmdNext, cmdClose);

  connect(cmdPrev, &QPushButton::clicked, this, &TfrmViewer::cmdPrevClick);
  connect(cmdNext, &QPushButton::clicked, this, &TfrmViewer::cmdNextClick);
  connect(cmdClose, &QPushButton::clicked, this, &TfrmViewer::cmdCloseClick);
}

void TfrmViewer::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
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

void TfrmViewer::FormResize(QSize client) {
  const int top = client.height() - kButtonsAboveBottom;
  for (QWidget* button : {static_cast<QWidget*>(cmdPrev), static_cast<QWidget*>(cmdNext),
                          static_cast<QWidget*>(cmdClose)}) {
    button->move(button->x(), top);
  }
  edtFile->setGeometry(edtFile->x(), edtFile->y(), client.width(), cmdClose->y() - kTextAboveButtons);
}

void TfrmViewer::FormShow() {
  // The outer sizes of the design include the frame the system draws.
  const QSize frame = frameGeometry().size() - geometry().size();
  if (owner_->ScreenSize().width() == 800) {
    move(x(), 0);
    resize(kCompactOuterSize - frame);
    edtFile->resize(790, 475);
    cmdPrev->setGeometry(130, 490, cmdPrev->width(), cmdPrev->height());
    cmdNext->setGeometry(290, 490, cmdNext->width(), cmdNext->height());
    cmdClose->setGeometry(470, 490, cmdClose->width(), cmdClose->height());
    FormResize(kCompactOuterSize - frame);
  } else {
    move(0, 0);
    resize(kDesignOuterSize - frame);
    FormResize(kDesignOuterSize - frame);
  }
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
    const ResultRow row = selected >= 0 ? RowFromTexts(owner_->lstFiles1->Row(selected)) : ResultRow{};
    ViewerState& state = TheViewerState();
    state.ViewBinary = row.Type == "B";
    state.ViewMatchCount = 0;
    const bool caseSensitive = owner_->chkCase->isChecked();
    cut = state.ViewBinary ? LoadBinaryFile(owner_->CurrentFilePath, SizeOfRow(row.Size), caseSensitive)
                           : LoadTextFile(owner_->CurrentFilePath, caseSensitive, loadError);
    SetFirstPosition();
  }
  edtFile->setFocus();
  if (!loadError.isEmpty()) ShowMessageBox(this, loadError, QString(), BoxIcon::Exclamation);
  if (cut) {
    ShowMessageBox(this,
                   QStringLiteral("The file is too large to be shown whole: only its first %1 MB "
                                  "are shown, with the matches in them.")
                       .arg(MaxShownBytes >> 20),
                   QStringLiteral("Message"), BoxIcon::Information);
  }
}

bool TfrmViewer::LoadTextFile(const std::string& path, bool caseSensitive, QString& error) {
  edtFile->SetWordWrap(false);
  const std::string& legacy = owner_->settings.LegacyTextEncoding;
  const TRichEdit::LoadResult loaded = LoadDecodedText(path, legacy);
  if (!loaded.loaded) {
    error = loaded.error;
    return false;
  }
  // Lines past the part shown are not recorded: the part ends after a line
  // break, so its last (empty) line is the first line that is not shown.
  const bool endsWithBreak = edtFile->Text().endsWith(QLatin1Char('\n'));
  const int64_t shownLines = edtFile->LineCount() - (endsWithBreak ? 1 : 0);
  const Settings& settings = owner_->settings;
  const std::vector<int32_t> lines = FindMatchingLines(
      path, owner_->ListPattern, caseSensitive, ViewerMatchLimit(settings.MaxMatches), shownLines, legacy);
  ViewerState& state = TheViewerState();
  for (int32_t line : lines) {
    state.ViewMatchPos[state.ViewMatchCount] = line;
    state.ViewLineStart[state.ViewMatchCount] = edtFile->LineIndex(line);
    ++state.ViewMatchCount;
  }
  const QColor high = ColorsForViewer(settings, palette()).high;
  for (int k = 0; k < state.ViewMatchCount; ++k) {
    edtFile->SetSelection(state.ViewLineStart[k], edtFile->LineLength(state.ViewLineStart[k]));
    edtFile->SetSelColor(high);
  }
  return loaded.cut;
}

TRichEdit::LoadResult TfrmViewer::LoadDecodedText(const std::string& path, const std::string& legacy) {
  FileEncoding encoding;
  if (const OpenedFile file = OpenNamedFile(path, OpenFor::Reading)) encoding = DetectFileEncoding(file.Fd(), legacy);
  TRichEdit::LoadResult loaded;
  std::string text;
  // The editor's own load reports why a file cannot be read.
  if (encoding.encoding == TextEncoding::Utf8 ||
      !ReadDecodedText(path, encoding, legacy, MaxShownBytes, text, loaded.cut)) {
    return edtFile->LoadFromFile(path, MaxShownBytes);
  }
  edtFile->SetText(QString::fromLocal8Bit(QByteArrayView(text.data(), static_cast<qsizetype>(text.size()))));
  setWindowTitle(QStringLiteral("%1 (%2)").arg(windowTitle(), QString::fromStdString(encoding.label)));
  loaded.loaded = true;
  return loaded;
}

bool TfrmViewer::LoadBinaryFile(const std::string& path, int64_t size, bool caseSensitive) {
  edtFile->SetWordWrap(true);
  std::string text;
  ReadPrefix(path, std::min(size, MaxShownBytes), text);
  MakeBinaryDisplayText(text, RemovalSet(owner_->Globals().BinaryChars));
  edtFile->SetText(QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())));

  const Settings& settings = owner_->settings;
  const std::vector<BinaryMatch> matches =
      FindBinaryMatches(text, owner_->ListPattern, caseSensitive,
                        ViewerMatchLimit(settings.MaxMatches), settings.MaxMatchLen);
  ViewerState& state = TheViewerState();
  const QColor high = ColorsForViewer(settings, palette()).high;
  for (const BinaryMatch& match : matches) {
    edtFile->SetSelection(match.offset, match.length);
    edtFile->SetSelColor(high);
    state.ViewMatchPos[state.ViewMatchCount++] = match.offset;
  }
  return size > MaxShownBytes;
}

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

void TfrmViewer::MoveToMatch(MatchDirection direction) {
  const ViewerState& state = TheViewerState();
  const int c = edtFile->SelStart();
  const int m = edtFile->LineFromChar(c);
  const int k = StepToMatch(state, state.ViewBinary ? c : m, direction);
  if (k < 0) return;
  const int32_t v = state.ViewMatchPos[k];
  const int target = state.ViewBinary ? edtFile->LineFromChar(v) : v;
  const int caret = state.ViewBinary ? v : edtFile->LineIndex(v);
  edtFile->LineScroll(target - m);
  edtFile->SetSelection(caret, 0);
}

void TfrmViewer::cmdPrevClick() { MoveToMatch(MatchDirection::Previous); }
void TfrmViewer::cmdNextClick() { MoveToMatch(MatchDirection::Next); }
void TfrmViewer::cmdCloseClick() { close(); }

}  // namespace gleaner
