/*
 * Puts a custom accessible object in front of the application object, so that its children include
 * the open menus. ExposePopupMenus registers a factory, which answers for qApp and builds an
 * ApplicationAccessible. That object stores no child list: counting, indexing and fetching a child
 * each call TopLevelObjects afresh, so an index holds only until a window or menu opens or closes.
 */
#include "platform/widgets/PopupReach.h"

#include <QAccessible>
#include <QAccessibleObject>
#include <QApplication>
#include <QMenu>
#include <QWindow>

namespace gleaner {
namespace {

// The windows a reader is offered: each top-level window (as its widget,
// when it has one) except the desktop and popups, then the open menus.
QObjectList TopLevelObjects() {
  QObjectList objects;
  QObjectList menus;
  const QWidgetList widgets = QApplication::topLevelWidgets();
  for (QWindow* window : QGuiApplication::topLevelWindows()) {
    if (window->type() == Qt::Desktop) continue;
    QWidget* owner = nullptr;
    for (QWidget* widget : widgets) {
      if (widget->windowHandle() == window) {
        owner = widget;
        break;
      }
    }
    // A popup that is not a visible QMenu is dropped here. The cast also gives null when no widget
    // owns the window.
    if (window->type() == Qt::Popup) {
      if (auto* menu = qobject_cast<QMenu*>(owner); menu != nullptr && menu->isVisible()) menus.push_back(menu);
      continue;
    }
    objects.push_back(owner != nullptr ? static_cast<QObject*>(owner) : window);
  }
  // Menus go last so that opening one leaves the indices of the ordinary windows unchanged.
  return objects + menus;
}

class ApplicationAccessible : public QAccessibleObject {
 public:
  ApplicationAccessible() : QAccessibleObject(qApp) {}

  QWindow* window() const override { return nullptr; }
  QAccessibleInterface* parent() const override { return nullptr; }
  int childCount() const override { return static_cast<int>(TopLevelObjects().size()); }
  int indexOfChild(const QAccessibleInterface* child) const override {
    return child == nullptr ? -1 : static_cast<int>(TopLevelObjects().indexOf(child->object()));
  }
  QAccessibleInterface* child(int index) const override {
    const QObjectList objects = TopLevelObjects();
    if (index < 0 || index >= objects.size()) return nullptr;
    return QAccessible::queryAccessibleInterface(objects.at(index));
  }
  QAccessibleInterface* focusChild() const override {
    // An open popup is reported ahead of the focus window, so a reader is led to the menu even
    // while another window holds the focus.
    if (QWidget* popup = QApplication::activePopupWidget()) return QAccessible::queryAccessibleInterface(popup);
    if (QWindow* focused = QGuiApplication::focusWindow()) return focused->accessibleRoot();
    return nullptr;
  }
  QString text(QAccessible::Text t) const override {
    switch (t) {
      case QAccessible::Name: return QGuiApplication::applicationName();
      case QAccessible::Description: return QGuiApplication::applicationFilePath();
      default: return {};
    }
  }
  QAccessible::Role role() const override { return QAccessible::Application; }
  QAccessible::State state() const override { return {}; }
};

QAccessibleInterface* ApplicationFactory(const QString& className, QObject* object) {
  (void)className;
  // A null answer means "not mine" and lets Qt try its other factories for that object.
  if (object == nullptr || object != qApp) return nullptr;
  return new ApplicationAccessible;
}

}  // namespace

void ExposePopupMenus() {
  static const bool installed = [] {
    QAccessible::installFactory(ApplicationFactory);
    return true;
  }();
  (void)installed;
}

}  // namespace gleaner
