#include "platform/widgets/StatusPanel.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLabel>

namespace gleaner {
namespace {

const char kStatusPanelProperty[] = "gleanerStatusPanel";

class StatusPanelAccessible : public QAccessibleWidget {
 public:
  explicit StatusPanelAccessible(QLabel* label) : QAccessibleWidget(label, QAccessible::StatusBar) {}

  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Value) return static_cast<QLabel*>(widget())->text().trimmed();
    return QAccessibleWidget::text(t);
  }
};

QAccessibleInterface* StatusPanelFactory(const QString& className, QObject* object) {
  (void)className;
  auto* label = qobject_cast<QLabel*>(object);
  if (label == nullptr || !label->property(kStatusPanelProperty).toBool()) return nullptr;
  return new StatusPanelAccessible(label);
}

}  // namespace

void MarkAsStatusPanel(QLabel* label, const QString& name) {
  static const bool installed = [] {
    QAccessible::installFactory(StatusPanelFactory);
    return true;
  }();
  (void)installed;
  label->setProperty(kStatusPanelProperty, true);
  label->setAccessibleName(name);
}

}  // namespace gleaner
