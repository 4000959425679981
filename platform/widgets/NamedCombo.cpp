/*
 * Gives chosen combo boxes an accessibility interface that reports their label as the name.
 * NameComboByLabel marks a box with a dynamic property, and the factory answers only for marked
 * boxes, so all others keep Qt's usual interface.
 */
#include "platform/widgets/NamedCombo.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>

namespace gleaner {
namespace {

const char kNamedComboProperty[] = "gleanerNamedCombo";

class NamedComboAccessible : public QAccessibleWidget {
 public:
  explicit NamedComboAccessible(QComboBox* box) : QAccessibleWidget(box, QAccessible::ComboBox) {}

  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Name) return widget()->accessibleName();
    if (t == QAccessible::Value) return Box()->currentText();
    return QAccessibleWidget::text(t);
  }
  QStringList actionNames() const override {
    // Both actions come ahead of the inherited ones, and doAction treats them alike by opening the
    // list.
    return QStringList{showMenuAction(), pressAction()} + QAccessibleWidget::actionNames();
  }
  void doAction(const QString& action) override {
    if (action == showMenuAction() || action == pressAction()) {
      Box()->showPopup();
      return;
    }
    QAccessibleWidget::doAction(action);
  }

 private:
  QComboBox* Box() const { return static_cast<QComboBox*>(widget()); }
};

QAccessibleInterface* NamedComboFactory(const QString& className, QObject* object) {
  (void)className;
  auto* box = qobject_cast<QComboBox*>(object);
  // An unset property reads as false, so an unmarked box falls through to Qt's other factories.
  if (box == nullptr || !box->property(kNamedComboProperty).toBool()) return nullptr;
  return new NamedComboAccessible(box);
}

}  // namespace

void NameComboByLabel(QComboBox* box, const QString& name) {
  static const bool installed = [] {
    QAccessible::installFactory(NamedComboFactory);
    return true;
  }();
  (void)installed;
  // The mark must precede the name: setting the name notifies accessibility, which may ask for an
  // interface at once, and Qt keeps the one it gets.
  box->setProperty(kNamedComboProperty, true);
  box->setAccessibleName(name);
}

}  // namespace gleaner
