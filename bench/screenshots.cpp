// gleaner-screenshots: pictures of the windows as a user meets them, for
// docs/screenshots and for checking layouts by eye.
//
//   gleaner-screenshots OUTDIR
//
// Writes a small sample project and a private settings store in the folder
// gleaner-shots of the temporary folder (emptied first, removed at the end;
// the user's own store is never touched), searches the project through the
// real main window and saves one PNG per window into OUTDIR:
// main-window-results, preferences-general, preferences-fonts (and one per
// tab added since: preferences-session, -text, -archives),
// retrieve-search (over three saved searches), dir-listing, print-dialog
// and about; then the main window at the size of a 1920 x 1080 screen
// (maximised) and at 1280 x 800, and the viewer, each in a light and a dark
// palette (main-1920x1080-light, ..., viewer-dark). For each window it also prints, on stdout, the Tab order of
// its controls, every control whose text is wider than the control or that
// reaches past its parent, and for the dialogs the default button and
// whether Esc closes them, so a layout fault shows in text as well.
// Message boxes never wait: each is printed and answered OK. Exit code 0
// when every picture was written, 1 otherwise.
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QKeyEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOptionButton>
#include <QTabWidget>
#include <clocale>
#include <iostream>

#include "bench/bench_window.h"
#include "platform/widgets/DirectoryListBox.h"
#include "platform/widgets/FileListBox.h"
#include "platform/widgets/ListView.h"
#include "platform/widgets/MessageBox.h"
#include "ui/folders/Dirlist.h"
#include "ui/main/Mainform.h"
#include "ui/prefs/Prefer.h"
#include "ui/print/Print.h"
#include "ui/searches/Searches.h"
#include "ui/shell/About.h"
#include "ui/viewer/Fileview.h"

namespace {

void WriteText(const QString& path, const QByteArray& text) {
  QDir().mkpath(path.section(QLatin1Char('/'), 0, -2));
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return;
  file.write(text);
  file.flush();
  // A fixed time, so that the Date/Time column reads the same in every picture.
  file.setFileTime(QDateTime(QDate(2024, 3, 1), QTime(9, 30)), QFileDevice::FileModificationTime);
}

// A small service with logs, sources and notes that mention errors.
void WriteProject(const QString& root) {
  WriteText(root + "/src/parser.cpp",
            "#include \"parser.h\"\n\n"
            "Result Parser::Next() {\n"
            "  if (at_ >= text_.size()) return Result::End;\n"
            "  if (!IsDigit(text_[at_])) return Error(\"expected a digit\");\n"
            "  return Number();\n"
            "}\n\n"
            "Result Parser::Error(std::string_view what) {\n"
            "  errors_.push_back({line_, std::string(what)});\n"
            "  return Result::Error;\n"
            "}\n");
  WriteText(root + "/src/parser.h",
            "#pragma once\n\nclass Parser {\n public:\n  Result Next();\n\n private:\n"
            "  Result Error(std::string_view what);\n  std::vector<Message> errors_;\n};\n");
  WriteText(root + "/src/main.cpp",
            "int main(int argc, char** argv) {\n  Parser parser(Read(argv[1]));\n"
            "  while (parser.Next() != Result::End) {}\n  return parser.HadError() ? 1 : 0;\n}\n");
  QByteArray log;
  const char* events[] = {"request GET /orders 200", "error: read timed out on fd 12",
                          "cache hit /static/app.css", "worker 3 idle",
                          "Error retrying upstream (attempt 2 of 5)"};
  for (int n = 0; n < 60; ++n) {
    log += QByteArray("2024-03-01 12:") + QByteArray::number(10 + n / 6) + ":" +
           QByteArray::number(10 + n % 50) + "  " + events[(n * 3) % 5] + "\n";
  }
  WriteText(root + "/logs/server.log", log);
  WriteText(root + "/logs/old/server-2023.log", log.left(600));
  WriteText(root + "/docs/NOTES.txt",
            "Release notes\n\n- The parser reports the line of each error.\n"
            "- Fewer retries after a network error.\n");
  WriteText(root + "/docs/README.txt", "Build with make; run with ./service config.ini\n");
  WriteText(root + "/config.ini", "[server]\nport=8080\nlog_errors=yes\n");
}

bool Exposed(QWidget& window) {
  window.show();
  window.activateWindow();
  return gleaner::bench::WaitUntilExposed(window);
}

QString TextOf(const QWidget* widget) {
  if (auto* label = qobject_cast<const QLabel*>(widget)) return label->text();
  if (auto* button = qobject_cast<const QAbstractButton*>(widget)) return button->text();
  return {};
}

// The object name, or the class for a part without one.
std::string NameOf(const QWidget* w) {
  if (w == nullptr) return "none";
  if (!w->objectName().isEmpty()) return w->objectName().toStdString();
  return std::string("(") + w->metaObject()->className() + ")";
}

// The Tab order, the focus and the controls whose text or frame does not fit.
void Report(const QString& title, QWidget& window) {
  std::cout << "== " << title.toStdString() << " (" << window.width() << " x "
            << window.height() << ")\n   tab:";
  QWidget* first = window.nextInFocusChain();
  for (QWidget* w = first; w != &window; w = w->nextInFocusChain()) {
    if ((w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(&window) && w->isEnabled() &&
        w->focusProxy() == nullptr) {
      std::cout << " " << NameOf(w);
    }
  }
  std::cout << "\n   focus: " << NameOf(QApplication::focusWidget()) << "\n";
  for (QWidget* w : window.findChildren<QWidget*>()) {
    if (!w->isVisibleTo(&window) || w->objectName().isEmpty()) continue;
    const QWidget* parent = w->parentWidget();
    if (!parent->rect().contains(w->geometry())) {
      const QRect r = w->geometry();
      std::cout << "   outside: " << w->objectName().toStdString() << " (" << r.x() << ","
                << r.y() << " " << r.width() << " x " << r.height() << ") in "
                << parent->objectName().toStdString() << " (" << parent->width() << " x "
                << parent->height() << ")\n";
    }
    QString text = TextOf(w);
    if (text.isEmpty()) continue;
    // Size hints carry floors and margins of their own; the text is what counts.
    const int textWidth = w->fontMetrics().horizontalAdvance(text.remove(QLatin1Char('&')));
    int room = w->width() - 8;
    if (qobject_cast<const QLabel*>(w) != nullptr) room = w->contentsRect().width();
    const bool check = qobject_cast<const QCheckBox*>(w) != nullptr;
    if (check || qobject_cast<const QRadioButton*>(w) != nullptr) {
      QStyleOptionButton option;
      option.initFrom(w);
      option.text = text;
      room = w->style()
                 ->subElementRect(check ? QStyle::SE_CheckBoxContents
                                        : QStyle::SE_RadioButtonContents,
                                  &option, w)
                 .width();
    }
    if (textWidth > room) {
      std::cout << "   cut: " << w->objectName().toStdString() << " text " << textWidth
                << " in " << room << "\n";
    }
  }
}

bool Save(QWidget& window, const QString& path, const QString& title) {
  QCoreApplication::processEvents();
  Report(title, window);
  const bool saved = window.grab().save(path);
  if (!saved) std::cerr << "gleaner-screenshots: cannot write " << path.toStdString() << "\n";
  return saved;
}

// Which button Enter presses and whether Esc closes DIALOG (it is shown
// again afterwards when it closed).
void ReportKeys(QDialog& dialog) {
  std::cout << "   default:";
  for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
    if (button->isDefault()) std::cout << " " << button->objectName().toStdString();
  }
  QWidget* focus = QApplication::focusWidget();
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(focus != nullptr ? focus : &dialog, &escape);
  std::cout << "\n   esc: " << (dialog.isVisible() ? "stays" : "closes") << " (focus "
            << NameOf(focus) << ")\n";
}

// A dark desktop palette, as a dark theme gives one.
QPalette DarkPalette() {
  QPalette dark;
  const QColor window(53, 53, 53), base(36, 36, 36), text(238, 238, 236);
  for (auto [role, color] : {std::pair{QPalette::Window, window}, {QPalette::WindowText, text},
                             {QPalette::Base, base}, {QPalette::AlternateBase, window},
                             {QPalette::Text, text}, {QPalette::Button, window},
                             {QPalette::ButtonText, text}, {QPalette::ToolTipBase, base},
                             {QPalette::ToolTipText, text}, {QPalette::Highlight, QColor(53, 132, 228)},
                             {QPalette::HighlightedText, QColor(255, 255, 255)}}) {
    dark.setColor(role, color);
  }
  dark.setColor(QPalette::Disabled, QPalette::Text, QColor(128, 128, 128));
  dark.setColor(QPalette::Disabled, QPalette::WindowText, QColor(128, 128, 128));
  dark.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(128, 128, 128));
  return dark;
}

// The main window at two sizes and the viewer, light and dark.
bool SaveSizesAndThemes(gleaner::TfrmMain& frm, const QString& out, const QString& viewed) {
  bool ok = true;
  QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
  const QPalette light = QApplication::style()->standardPalette();
  const QRect screen = frm.screen()->availableGeometry();
  for (const bool dark : {false, true}) {
    QApplication::setPalette(dark ? DarkPalette() : light);
    const QString theme = dark ? QStringLiteral("dark") : QStringLiteral("light");
    frm.showMaximized();
    // Without a window manager nothing maximises: take the screen's room.
    frm.setGeometry(screen.adjusted(0, 0, -(frm.frameGeometry().width() - frm.width()),
                                    -(frm.frameGeometry().height() - frm.height())));
    QCoreApplication::processEvents();
    frm.lstFiles1Click();
    ok &= Save(frm, out + QStringLiteral("/main-%1x%2-%3.png").arg(screen.width()).arg(screen.height()).arg(theme),
               QStringLiteral("main window, screen size, ") + theme);
    frm.showNormal();
    frm.resize(1280 - (frm.frameGeometry().width() - frm.width()),
               800 - (frm.frameGeometry().height() - frm.height()));
    QCoreApplication::processEvents();
    frm.lstFiles1Click();
    ok &= Save(frm, out + QStringLiteral("/main-1280x800-%1.png").arg(theme),
               QStringLiteral("main window, 1280 x 800, ") + theme);

    frm.CurrentFilePath = viewed.toStdString();
    auto* viewer = new gleaner::TfrmViewer(&frm);
    viewer->StartMatch = 5;
    Exposed(*viewer);
    ok &= Save(*viewer, out + QStringLiteral("/viewer-%1.png").arg(theme), QStringLiteral("viewer, ") + theme);
    viewer->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  QApplication::setPalette(light);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  std::setlocale(LC_ALL, "");
  if (argc != 2) {
    std::cerr << "usage: gleaner-screenshots OUTDIR\n";
    return 1;
  }
  QApplication application(argc, argv);
  const QString out = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
  QDir().mkpath(out);
  // A fixed name, so that the folders in the pictures are the same each time.
  QDir scratch(QDir::tempPath() + QStringLiteral("/gleaner-shots"));
  scratch.removeRecursively();
  qputenv("XDG_CONFIG_HOME", (scratch.path() + QStringLiteral("/config")).toLocal8Bit());
  const QString project = scratch.path() + QStringLiteral("/projects/order-service");
  WriteProject(project);
  gleaner::SetMessageBoxHandler([](const gleaner::MessageBoxRequest& request) {
    std::cout << "   box [" << request.caption.toStdString() << "] "
              << request.text.toStdString() << "\n";
    return gleaner::BoxAnswer::Ok;
  });

  bool ok = true;
  {
    gleaner::TfrmAbout about;
    gleaner::TfrmPrint print;
    gleaner::TfrmMain frm;
    frm.SetCompanions(&about, &print);
    Exposed(frm);
    std::cout << "== main window at start\n   focus: " << NameOf(QApplication::focusWidget()) << "\n";
    frm.Dir1->SetDirectory(project.toStdString());
    frm.chkInclSub->setChecked(true);
    frm.cboSearch->setEditText(QStringLiteral("error"));
    frm.txtFilespec->setText(QStringLiteral("*.cpp,*.h,*.log,*.txt"));
    frm.cmdSearchClick();
    for (int row = 0; row < frm.lstFiles1->RowCount(); ++row) {
      if (frm.lstFiles1->model()->index(row, 0).data().toString() == "parser.cpp") {
        frm.lstFiles1->SelectRow(row);
        frm.lstFiles1Click();
      }
    }
    frm.lstLines1->SelectRow(1);
    ok &= Save(frm, out + "/main-window-results.png", "main window");
    ok &= SaveSizesAndThemes(frm, out, project + QStringLiteral("/src/parser.cpp"));
    frm.showNormal();
    frm.resize(frm.minimumSizeHint());

    {
      gleaner::TfrmPreferences preferences(frm);
      Exposed(preferences);
      ok &= Save(preferences, out + "/preferences-general.png", "Preferences, General");
      preferences.PageControl1->setCurrentIndex(1);
      ok &= Save(preferences, out + "/preferences-fonts.png", "Preferences, Fonts");
      // The tabs added since: Session, Text, Archives.
      for (int page = 2; page < preferences.PageControl1->count(); ++page) {
        preferences.PageControl1->setCurrentIndex(page);
        const QString tab = preferences.PageControl1->tabText(page).remove(QLatin1Char('&'));
        ok &= Save(preferences, out + "/preferences-" + tab.toLower() + ".png", "Preferences, " + tab);
      }
      ReportKeys(preferences);
    }

    const struct {
      const char* folder;
      const char* text;
      const char* files;
    } searches[] = {{"/src", "Error(", "*.cpp,*.h"},
                    {"/logs", "timed out|retrying", "*.log"},
                    {"/docs", "parser", "*.txt"}};
    for (const auto& search : searches) {
      frm.Dir1->SetDirectory((project + search.folder).toStdString());
      frm.cboSearch->setEditText(QString::fromLatin1(search.text));
      frm.txtFilespec->setText(QString::fromLatin1(search.files));
      frm.SaveSearch1Click();
    }
    {
      gleaner::TfrmSearches retrieve(frm);
      Exposed(retrieve);
      ok &= Save(retrieve, out + "/retrieve-search.png", "Retrieve Search");
      ReportKeys(retrieve);
    }

    frm.Dir1->SetDirectory((project + "/docs").toStdString());
    {
      auto* listing = new gleaner::TfrmDirListing(&frm);
      Exposed(*listing);
      listing->File1->item(0)->setSelected(true);
      ok &= Save(*listing, out + "/dir-listing.png", "Files in Directory");
      QPointer<QDialog> alive(listing);
      ReportKeys(*listing);
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      if (alive) listing->close();
    }

    Exposed(print);
    ok &= Save(print, out + "/print-dialog.png", "Print");
    ReportKeys(print);
    print.hide();
    Exposed(about);
    ok &= Save(about, out + "/about.png", "About");
    ReportKeys(about);
    about.hide();
    frm.close();
  }
  scratch.removeRecursively();
  return ok ? 0 : 1;
}
