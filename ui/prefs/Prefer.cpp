/*
 * Builds and runs the modal dialog that edits the application's options. The constructor makes the
 * pages and connects the buttons; the values arrive when the dialog is shown, as FormShow copies
 * the main window's settings into chosen_ and fills the controls. Font and colour choices go
 * straight into chosen_, while the numbers, the editor and the hint box stay in their controls
 * until OK collects them. OK then writes the store, closes it and has the main window load it
 * afresh, so the store carries the changes across, not chosen_. Cancel leaves the main window's
 * settings as they were.
 */
#include "ui/prefs/Prefer.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QShowEvent>
#include <QStyle>
#include <QStyleOptionButton>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <algorithm>

#include "core/settings/editor_check.h"
#include "core/settings/settings_store.h"
#include "core/settings/window_state.h"
#include "platform/registry/Registry.h"
#include "platform/widgets/ChooseDialogs.h"
#include "platform/widgets/FilenameEdit.h"
#include "platform/widgets/Fonts.h"
#include "platform/widgets/HintSwitch.h"
#include "platform/widgets/MessageBox.h"
#include "platform/widgets/SpinEdit.h"
#include "platform/widgets/StoredFont.h"
#include "ui/index/IndexPage.h"
#include "ui/main/Mainform.h"
#include "ui/prefs/PreferControls.h"
#include "ui/prefs/StoreCaption.h"
#include "ui/shell/Placement.h"

namespace gleaner {
namespace {

constexpr int kClientWidth = 401;
constexpr int kClientHeight = 315;
constexpr int kTabWidth = 100;
// Where the sample's second line starts and how far a selection reaches.
constexpr int kSampleSecondLine = 19;
// Two more than the 23 characters of the second line; ShowColorSample cuts the reach to the end of
// the text.
constexpr int kSampleSecondLength = 25;

// Decides the width of the first two tabs from all the tabs together, so both get the same answer.
// With kTabWidth 100 and kClientWidth 401, the added tabs may take up to 200 pixels in all: 2 *
// 100 + 200 is below 401, but 201 is not, and then the first two fall back to their natural
// widths.
class FixedTabBar : public QTabBar {
 public:
  using QTabBar::QTabBar;

 protected:
  // The design's two tabs keep their width while the captions of the tabs
  // added since fit whole beside them; else each tab is as wide as its
  // caption (and the dialog widens to hold them all).
  QSize tabSizeHint(int index) const override {
    // The base class is asked here and below, not this override, which would call itself without
    // end.
    const QSize natural = QTabBar::tabSizeHint(index);
    int added = 0;
    for (int tab = 2; tab < count(); ++tab) added += QTabBar::tabSizeHint(tab).width();
    const bool designFits = QTabBar::tabSizeHint(0).width() <= kTabWidth &&
                            QTabBar::tabSizeHint(1).width() <= kTabWidth &&
                            2 * kTabWidth + added < kClientWidth;
    if (index < 2 && designFits) return {kTabWidth, natural.height()};
    return natural;
  }
};

class PageControl : public QTabWidget {
 public:
  explicit PageControl(QWidget* parent) : QTabWidget(parent) {
    // The bar has to be replaced before the first page is added, and before the two settings
    // below, which would otherwise go to the bar being replaced.
    setTabBar(new FixedTabBar(this));
    // A caption is never cut short nor hidden behind scroll arrows.
    tabBar()->setElideMode(Qt::ElideNone);
    // With neither cut captions nor arrows the bar cannot shrink to fit, which is why FitTabs
    // widens the dialog instead.
    tabBar()->setUsesScrollButtons(false);
  }
};

QFrame* MakeSeparator(QWidget* parent, const char* name, int top) {
  auto* line = new QFrame(parent);
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  Describe(line, QStringLiteral("Separator"), QString());
  return Place(line, name, 4, top, 385, 2);
}

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& text, int left,
                        int top, int width, int height, const QString& description) {
  auto* button = Place(new QPushButton(text, parent), name, left, top, width, height);
  // Qt makes a push button in a dialog auto-default unless told otherwise, and Enter could then
  // press it; keyPressEvent relies on there being no such button.
  button->setAutoDefault(false);
  button->setDefault(false);
  // QString::remove changes the string in place, so a copy is stripped: "&OK" keeps its mnemonic
  // on the button while its accessible name is "OK".
  QString plain = text;
  Describe(button, plain.remove(QLatin1Char('&')), description);
  return button;
}

// A check box with its text to the left of its box: mirrored, the text
// would hug the box and stand in from the labels above it, so the space
// between them takes up what the text leaves of the width.
void AlignTextLeft(QCheckBox* box) {
  // Measures the box as it stands, so its size, font and layout direction must be set before the
  // call. For example, contents 120 wide with text 100 wide leave 19 spare, and a style spacing of
  // 6 becomes 25. Text that already fills the width is left alone.
  QStyleOptionButton option;
  option.initFrom(box);
  option.text = box->text();
  const QRect contents = box->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, box);
  const int textWidth = box->fontMetrics().horizontalAdvance(QString(box->text()).remove('&'));
  const int spare = contents.width() - textWidth - 1;
  if (spare <= 0) return;
  const int spacing = box->style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, &option, box);
  box->setStyleSheet(QStringLiteral("QCheckBox { spacing: %1px; }").arg(spacing + spare));
}

void ShowFont(QLabel* label, const std::string& name, int size, FontUse use) {
  const QString family = QString::fromStdString(name);
  label->setText(FontText(family, size));
  label->setFont(StoredFont(family, size, use));
}

}  // namespace

// Only builds: no setting is read here, and the controls hold no stored values until showEvent
// calls FormShow.
TfrmPreferences::TfrmPreferences(TfrmMain& main)
    : QDialog(&main, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                         Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      main_(main) {
  setObjectName(QStringLiteral("frmPreferences"));
  setWindowTitle(QStringLiteral("Preferences"));
  setFixedSize(kClientWidth, kClientHeight);
  setFont(DesignFont(13));
  Describe(this, QStringLiteral("Preferences"),
           QStringLiteral("The match limits, hints, editor, viewer colours and fonts"));

  PageControl1 = Place(new PageControl(this), "PageControl1", 0, 0, 401, 257);
  Describe(PageControl1, QStringLiteral("Preferences pages"), QStringLiteral("General, Fonts, Session, Text, Archives, Index and Skip"));
  // The pages start without a parent; addTab hands them to the tab widget, which then owns them.
  TabSheet1 = new QWidget;
  TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
  TabSheet2 = new QWidget;
  TabSheet2->setObjectName(QStringLiteral("TabSheet2"));
  // These two must be added first: FixedTabBar gives its fixed width to indexes 0 and 1, whatever
  // pages stand there.
  PageControl1->addTab(TabSheet1, QStringLiteral("General"));
  PageControl1->addTab(TabSheet2, QStringLiteral("Fonts"));
  PageControl1->setCurrentIndex(0);
  BuildGeneral();
  BuildEditorPresets();
  BuildFonts();
  BuildSession();
  BuildEncodings();
  BuildContextLines();
  BuildArchives();
  BuildDocuments();
  // Takes a function rather than a value because chosen_ is not filled until the dialog is shown,
  // long after this line; each call reads the encoding that chosen_ holds at that moment.
  IndexPage1 = new IndexPage([this] { return chosen_.LegacyTextEncoding; });
  PageControl1->addTab(IndexPage1, QStringLiteral("Index"));
  BuildSkip();

  cmdOK = MakeButton(this, "cmdOK", QStringLiteral("&OK"), 116, 272, 73, 33,
                     QStringLiteral("Store these preferences and close"));
  cmdCancel = MakeButton(this, "cmdCancel", QStringLiteral("&Cancel"), 212, 272, 73, 33,
                         QStringLiteral("Close without storing"));

  // Connected last, since the editor box and the font and colour buttons come from BuildGeneral
  // and BuildFonts and must exist by now.
  connect(cmdOK, &QPushButton::clicked, this, &TfrmPreferences::cmdOKClick);
  connect(cmdCancel, &QPushButton::clicked, this, &TfrmPreferences::cmdCancelClick);
  connect(txtEditor, &TFilenameEdit::Exited, this, &TfrmPreferences::txtEditorExit);
  connect(cmdMatchFont, &QPushButton::clicked, this, &TfrmPreferences::cmdMatchFontClick);
  connect(cmdViewerFont, &QPushButton::clicked, this, &TfrmPreferences::cmdViewerFontClick);
  connect(cmdPrintFont, &QPushButton::clicked, this, &TfrmPreferences::cmdPrintFontClick);
  connect(cmdTextColor, &QPushButton::clicked, this, &TfrmPreferences::cmdTextColorClick);
  connect(cmdHighColor, &QPushButton::clicked, this, &TfrmPreferences::cmdHighColorClick);
}

void TfrmPreferences::BuildGeneral() {
  QWidget* page = TabSheet1;
  txtMaxMatchLen = Place(new TRxSpinEdit(page), "txtMaxMatchLen", 240, 8, 73, 25);
  txtMaxMatchLen->SetBounds(1, 2000);
  txtMaxMatchLen->SetIncrement(1);
  Describe(txtMaxMatchLen, QStringLiteral("Maximum length of matched text"),
           QStringLiteral("The longest matched text, in characters, that still counts as a match"));
  Label1 = MakeLabel(page, "Label1", QStringLiteral("&Maximum length of matched text"), 8, 16,
                     txtMaxMatchLen);
  Label2 = MakeLabel(page, "Label2", QStringLiteral("(50 - 2000)"), 325, 16);

  txtMaxMatches = Place(new TRxSpinEdit(page), "txtMaxMatches", 240, 40, 73, 25);
  txtMaxMatches->SetBounds(1, 5000);
  txtMaxMatches->SetIncrement(1);
  Describe(txtMaxMatches, QStringLiteral("Maximum matches displayed per file"),
           QStringLiteral("The most matching lines listed for one file"));
  Label3 = MakeLabel(page, "Label3", QStringLiteral("Ma&ximum  matches displayed per file"), 8,
                     48, txtMaxMatches);
  Label4 = MakeLabel(page, "Label4", QStringLiteral("(1 - 5000)"), 332, 48);

  chkShowHint = Place(new QCheckBox(QStringLiteral("&Show tool tip hints"), page), "chkShowHint",
                      7, 80, 137, 17);
  // The direction comes before AlignTextLeft, which copies it from the box when it measures.
  chkShowHint->setLayoutDirection(Qt::RightToLeft);  // its text to the left of the box
  AlignTextLeft(chkShowHint);
  Describe(chkShowHint, QStringLiteral("Show tool tip hints"),
           QStringLiteral("Show a hint when the mouse rests on a control"));

  txtEditor = Place(new TFilenameEdit(page), "txtEditor", 120, 112, 265, 25);
  txtEditor->SetDialogTitle(QStringLiteral("Choose an Editor"));
#ifdef _WIN32
  txtEditor->SetFilter(QStringLiteral("Executable files (*.exe)"));
#else
  // Programs here carry no extension: any file may be one.
  txtEditor->SetFilter(QStringLiteral("Executable files (*)"));
#endif
  Describe(txtEditor, QStringLiteral("Default file editor"),
           QStringLiteral("The program that the Edit command opens a file with"));
  // The box and the edit inside it are separate widgets, so each needs its own accessible name.
  Describe(txtEditor->Edit(), QStringLiteral("Default file editor"),
           QStringLiteral("The program that the Edit command opens a file with"));
  Label5 = MakeLabel(page, "Label5", QStringLiteral("&Default file editor"), 8, 115, txtEditor);

  Bevel1 = MakeSeparator(page, "Bevel1", 147);
  Label6 = MakeLabel(page, "Label6", QStringLiteral("File viewer colors"), 8, 155);
  cmdTextColor = MakeButton(page, "cmdTextColor", QStringLiteral("&Text"), 8, 185, 73, 32,
                            QStringLiteral("Choose the colour of ordinary text in the viewer"));
  cmdHighColor = MakeButton(page, "cmdHighColor", QStringLiteral("&Highlight"), 96, 185, 73, 32,
                            QStringLiteral("Choose the colour of matches in the viewer"));
  edtSample = Place(new QTextEdit(page), "edtSample", 200, 176, 153, 41);
  // kSampleSecondLine depends on this text: the first line has 18 characters and the line break is
  // one more, so the second starts at 19. Change the wording and both sample constants must
  // follow.
  edtSample->setPlainText(QStringLiteral("Current Text Color\nCurrent Highlight Color"));
  edtSample->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  edtSample->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Disabled so that it cannot be typed in; ShowColorSample still colours it, as it works on the
  // document and not through the keyboard.
  edtSample->setEnabled(false);
  Describe(edtSample, QStringLiteral("Colour sample"),
           QStringLiteral("The viewer's text colour on the first line, its highlight colour on "
                          "the second"));
}

void TfrmPreferences::BuildFonts() {
  QWidget* page = TabSheet2;
  // One row for each font: the strings in char pointers are object names, and a null bevel means
  // that no separator follows the row.
  struct Row {
    const char* heading;
    const QString text;
    const char* label;
    const char* button;
    const char* bevel;
    const QString what;
  };
  const Row rows[] = {
      {"Label7", QStringLiteral("Match window display "), "lblMatchFont", "cmdMatchFont", "Bevel2",
       QStringLiteral("match list")},
      {"Label8", QStringLiteral("File Viewer"), "lblViewerFont", "cmdViewerFont", "Bevel3",
       QStringLiteral("file viewer")},
      {"Label9", QStringLiteral("Printing"), "lblPrintFont", "cmdPrintFont", nullptr,
       QStringLiteral("printed reports")},
  };
  QLabel* headings[3];
  QLabel* labels[3];
  QPushButton* buttons[3];
  // Two places for three rows: the last row's bevel is null, so the loop never writes a third.
  // Giving that row a separator needs a larger array.
  QFrame* bevels[2] = {};
  for (int n = 0; n < 3; ++n) {
    const Row& row = rows[n];
    // Rows stand 76 pixels apart, at 10, 86 and 162; a separator lies 68 below its row's top, at
    // 78 and 154.
    const int top = 10 + n * 76;
    headings[n] = MakeLabel(page, row.heading, row.text, 8, top);
    labels[n] = Place(new QLabel(page), row.label, 24, top + 22, 260, 40);
    labels[n]->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    Describe(labels[n], QStringLiteral("Font of the ") + row.what,
             QStringLiteral("The font's name and size in points"));
    buttons[n] = MakeButton(page, row.button, QStringLiteral("Change"), 300, top + 22, 73, 33,
                            QStringLiteral("Choose the font of the ") + row.what);
    // Replaces the name MakeButton gave: all three buttons read "Change", and a screen reader
    // could not tell them apart.
    buttons[n]->setAccessibleName(QStringLiteral("Change font of the ") + row.what);
    if (row.bevel != nullptr) bevels[n] = MakeSeparator(page, row.bevel, top + 68);
  }
  Label7 = headings[0];
  Label8 = headings[1];
  Label9 = headings[2];
  lblMatchFont = labels[0];
  lblViewerFont = labels[1];
  lblPrintFont = labels[2];
  cmdMatchFont = buttons[0];
  cmdViewerFont = buttons[1];
  cmdPrintFont = buttons[2];
  Bevel2 = bevels[0];
  Bevel3 = bevels[1];
}

void TfrmPreferences::showEvent(QShowEvent* event) {
  // A spontaneous show comes from the window system, as when a minimized window is restored;
  // refilling then would throw away what the user had changed. FitTabs goes before the centring,
  // which needs the final width.
  if (!event->spontaneous()) {
    FitTabs();
    CentreOnScreen(this);
    FormShow();
  }
  QDialog::showEvent(event);
}

void TfrmPreferences::FitTabs() {
  // Pages are added by the features that own them; the design's width holds
  // the first five.
  const int extra = std::max(0, PageControl1->tabBar()->sizeHint().width() + 1 - PageControl1->width());
  if (extra == 0) return;
  setFixedSize(width() + extra, height());
  PageControl1->resize(PageControl1->width() + extra, PageControl1->height());
  for (QPushButton* button : {cmdOK, cmdCancel}) button->move(button->x() + extra / 2, button->y());
}

void TfrmPreferences::keyPressEvent(QKeyEvent* event) {
  // Neither button is the default or the cancel button.
  switch (event->key()) {
    // QDialog would close on Escape and press a default button on Enter. Accepting the keys here
    // stops both, and keeps them from going on to a parent.
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
      event->accept();
      return;
    default:
      QDialog::keyPressEvent(event);
  }
}

void TfrmPreferences::FormShow() {
  // A working copy, taken before the fills below because ShowColorSample and others read chosen_.
  // Showing the dialog again starts from the main window's settings and drops earlier choices.
  chosen_ = main_.settings;
  const Settings& s = chosen_;
  txtMaxMatchLen->SetValue(s.MaxMatchLen);
  txtMaxMatches->SetValue(s.MaxMatches);
  // Taken from the hints' present state rather than from chosen_.
  chkShowHint->setChecked(HintsShown());
  txtEditor->SetText(QString::fromStdString(s.Editor));
  ShowFont(lblMatchFont, s.MatchFontName, s.MatchFontSize, FontUse::Fixed);
  ShowFont(lblViewerFont, s.ViewerFontName, s.ViewerFontSize, FontUse::Fixed);
  ShowFont(lblPrintFont, s.PrintFontName, s.PrintFontSize, FontUse::General);
  // Not a member of Settings, so it is read from the store by itself, and cmdOKClick writes it by
  // itself.
  chkRemember->setChecked(StoredRememberSession());
  ShowArchiveOptions();
  ShowSkipOptions();
  ShowColorSample();
  ShowEncoding();
  ShowContextLines();
}

void TfrmPreferences::ShowColorSample() {
  QTextDocument* document = edtSample->document();
  QTextCursor cursor(document);
  cursor.select(QTextCursor::Document);
  QTextCharFormat text;
  text.setForeground(StoredColor(chosen_.ViewerTextColor));
  // setCharFormat replaces the whole format, which also clears the highlight left on the second
  // line by an earlier call.
  cursor.setCharFormat(text);
  // characterCount includes the closing paragraph mark, so the last cursor position is one less.
  // Here 19 + 23 + 1 = 43 characters give an end of 42, and the selection runs from 19 to 42
  // rather than to 44. Without the limits setPosition would be out of range.
  const int end = document->characterCount() - 1;
  cursor.setPosition(std::min(kSampleSecondLine, end));
  cursor.setPosition(std::min(kSampleSecondLine + kSampleSecondLength, end),
                     QTextCursor::KeepAnchor);
  QTextCharFormat high;
  high.setForeground(StoredColor(chosen_.ViewerHighColor));
  // Merging changes only the foreground and keeps the rest of the format.
  cursor.mergeCharFormat(high);
  cursor.clearSelection();
}

// name and size refer to members of chosen_, so a choice waits there until OK. A cancelled font
// dialog leaves both unchanged, and the label is simply drawn again.
void TfrmPreferences::ChangeFont(std::string& name, int& size, QLabel* label) {
  const FontChoice current{QString::fromStdString(name), size};
  if (const std::optional<FontChoice> chosen = ChooseFont(this, current)) {
    name = chosen->family.toStdString();
    size = chosen->points;
  }
  // The label tells which font is being changed: only the print font may be of the general kind,
  // and the match and viewer fonts are shown as fixed. FormShow makes the same split, and the two
  // must agree.
  ShowFont(label, name, size, label == lblPrintFont ? FontUse::General : FontUse::Fixed);
}

void TfrmPreferences::cmdMatchFontClick() {
  ChangeFont(chosen_.MatchFontName, chosen_.MatchFontSize, lblMatchFont);
}

void TfrmPreferences::cmdViewerFontClick() {
  ChangeFont(chosen_.ViewerFontName, chosen_.ViewerFontSize, lblViewerFont);
}

void TfrmPreferences::cmdPrintFontClick() {
  ChangeFont(chosen_.PrintFontName, chosen_.PrintFontSize, lblPrintFont);
}

// color refers to a member of chosen_ and is kept as a number: StoredColor turns it into a QColor
// for the dialog, and ColorValue turns the choice back.
void TfrmPreferences::ChangeColor(int& color) {
  if (const std::optional<QColor> chosen = ChooseColor(this, StoredColor(color))) {
    color = ColorValue(*chosen);
  }
  ShowColorSample();
}

void TfrmPreferences::cmdTextColorClick() { ChangeColor(chosen_.ViewerTextColor); }

void TfrmPreferences::cmdHighColorClick() { ChangeColor(chosen_.ViewerHighColor); }

// Runs when the editor box reports Exited. Only an empty box is filled in, with the default
// editor; for the other two failures the user gets a message and the text stays as typed, ready to
// be corrected.
void TfrmPreferences::txtEditorExit() {
  switch (CheckEditor(txtEditor->Text().toStdString())) {
    case EditorCheck::Empty:
      txtEditor->SetText(QString::fromStdString(DefaultEditor()));
      return;
    case EditorCheck::NotExecutable:
      ShowMessageBox(this, QStringLiteral("The specified file is not an executable program file"),
                     QStringLiteral("Error"), BoxIcon::Exclamation);
      return;
    case EditorCheck::NotFound:
      ShowMessageBox(this, QStringLiteral("The specified editor was not found"),
                     QStringLiteral("Error"), BoxIcon::Exclamation);
      return;
    case EditorCheck::Ok:
      return;
  }
}

void TfrmPreferences::cmdOKClick() {
  Settings& s = chosen_;
  s.MaxMatchLen = txtMaxMatchLen->Value();
  s.MaxMatches = txtMaxMatches->Value();
  // Puts the numbers taken back into their boxes, so that both agree if the dialog stays open
  // after one of the early returns below.
  txtMaxMatchLen->SetValue(s.MaxMatchLen);
  txtMaxMatches->SetValue(s.MaxMatches);
  s.ShowHint = chkShowHint->isChecked();
  s.Editor = txtEditor->Text().toStdString();
  TakeEncoding();
  TakeContextLines();
  // Comes before the store is opened, so a refusal leaves the store untouched and the dialog open.
  if (!SkipDatesValid()) return;

  TRegistry registry;
  registry.OpenKey(kSettingsKey, true);
  // A damage report does not end the save: the user is told, and the writing goes on.
  if (auto damage = registry.TakeDamageReport()) {
    ShowMessageBox(this, QString::fromStdString(*damage), SettingsFileErrorCaption(), BoxIcon::Exclamation);
  }
  for (auto& [name, value] : SettingsValues(s)) registry.Write(name, std::move(value));
  registry.Write(kRememberValue, RegValue::Integer(chkRemember->isChecked() ? 1 : 0));
  WriteArchiveOptions(registry);
  WriteSkipOptions(registry);
  // A failure to keep the values is reported at closing, so success is known only here. On failure
  // the dialog stays open with its choices, and the main window is not reloaded.
  if (const std::optional<std::string> failure = registry.CloseKey()) {
    ShowMessageBox(this, QString::fromStdString(*failure), QString(), BoxIcon::Exclamation);
    return;
  }
  // Must follow CloseKey: LoadSettings opens the store through its own TRegistry and would
  // otherwise read it before this one had finished. It also applies the hints and the match list's
  // font at once.
  main_.LoadSettings();
  accept();
}

void TfrmPreferences::cmdCancelClick() { reject(); }

}  // namespace gleaner
