/*
 * Shows a local HTML manual in a modeless dialog. ShowHelpContents checks the file first, then
 * finds the owner's existing dialog or builds one, loads the page and brings the window to the
 * front. The dialog's object name is what links one call to the next.
 */
#include "platform/widgets/HelpViewer.h"

#include <QDialog>
#include <QFileInfo>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include "platform/widgets/MessageBox.h"

namespace gleaner {
namespace {

constexpr char kWindowName[] = "frmHelp";

QDialog* MakeHelpWindow(QWidget* owner) {
  auto* window = new QDialog(owner);
  window->setObjectName(kWindowName);
  window->setWindowTitle(QStringLiteral("Gleaner Help"));
  window->setModal(false);
  window->resize(640, 560);
  auto* browser = new QTextBrowser(window);
  browser->setObjectName(QStringLiteral("txtHelp"));
  browser->setOpenExternalLinks(false);
  browser->setAccessibleName(QStringLiteral("Help text"));
  browser->setAccessibleDescription(QStringLiteral("The program's manual; links lead to its other pages"));
  auto* layout = new QVBoxLayout(window);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(browser);
  return window;
}

QDialog* HelpWindowOf(QWidget* owner) {
  if (owner != nullptr) {
    // Only direct children count, so a help window belonging to a nested window is not taken for
    // this owner's.
    if (auto* existing = owner->findChild<QDialog*>(kWindowName, Qt::FindDirectChildrenOnly))
      return existing;
  }
  return MakeHelpWindow(owner);
}

}  // namespace

QString HelpDocumentPath(const QString& helpFile) {
  if (helpFile.endsWith(QStringLiteral(".html"), Qt::CaseInsensitive)) return helpFile;
  return helpFile + QStringLiteral(".html");
}

bool ShowHelpContents(QWidget* owner, const QString& helpFile) {
  const QString document = HelpDocumentPath(helpFile);
  // Checking before the window is looked up means a failure neither creates a window nor disturbs
  // one already open.
  const QFileInfo info(document);
  if (!info.isFile() || !info.isReadable()) {
    ShowMessageBox(owner, QStringLiteral("Cannot open the help file \"%1\".").arg(document),
                   QStringLiteral("Error"), BoxIcon::Exclamation);
    return false;
  }
  QDialog* window = HelpWindowOf(owner);
  // Without an owner no later call can find the window again, so it deletes itself on closing; an
  // owned one is merely hidden and waits for reuse.
  if (owner == nullptr) window->setAttribute(Qt::WA_DeleteOnClose);
  auto* browser = window->findChild<QTextBrowser*>();
  browser->setSource(QUrl::fromLocalFile(info.absoluteFilePath()));
  browser->scrollToAnchor(QStringLiteral("contents"));
  window->show();
  window->raise();
  window->activateWindow();
  return true;
}

}  // namespace gleaner
