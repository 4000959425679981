/*
 * Presents a marked QLabel to screen readers as a status bar with readable text. MarkAsStatusPanel
 * registers the factory on first use and sets a property on the label; the factory makes an
 * adapter for labels that carry it. The adapter and SetStatusText both trim the text, so the
 * offsets a reader asks for match the strings in the change events.
 */
#include "platform/widgets/StatusPanel.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLabel>
#include <algorithm>

namespace gleaner {
namespace {

const char kStatusPanelProperty[] = "gleanerStatusPanel";

// Offsets count from the first non-blank character: " Done" has 4 characters, and offset 0 is the
// D.
QString Shown(const QLabel* label) { return label->text().trimmed(); }

// The label's text as a read-only text without caret or selection; the
// screen reader's bridge offers a widget's text only through this
// interface, never through its value.
class StatusPanelAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
 public:
  explicit StatusPanelAccessible(QLabel* label) : QAccessibleWidget(label, QAccessible::StatusBar) {}

  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
  }

  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Value) return Shown(Label());
    return QAccessibleWidget::text(t);
  }

  void selection(int, int* startOffset, int* endOffset) const override { *startOffset = *endOffset = 0; }
  int selectionCount() const override { return 0; }
  void addSelection(int, int) override {}
  void removeSelection(int) override {}
  void setSelection(int, int, int) override {}
  int cursorPosition() const override { return 0; }
  void setCursorPosition(int) override {}
  QString text(int startOffset, int endOffset) const override {
    const QString shown = Shown(Label());
    const int start = std::clamp(startOffset, 0, static_cast<int>(shown.size()));
    // A negative end means up to the end of the text; otherwise it is held between start and the
    // length, so "Done" from 3 to 1 gives nothing.
    const int end = endOffset < 0 ? static_cast<int>(shown.size())
                                  : std::clamp(endOffset, start, static_cast<int>(shown.size()));
    return shown.mid(start, end - start);
  }
  int characterCount() const override { return static_cast<int>(Shown(Label()).size()); }
  QRect characterRect(int) const override { return {}; }
  int offsetAtPoint(const QPoint&) const override { return -1; }
  void scrollToSubstring(int, int) override {}
  QString attributes(int offset, int* startOffset, int* endOffset) const override {
    *startOffset = *endOffset = offset;
    return {};
  }

 private:
  const QLabel* Label() const { return static_cast<const QLabel*>(widget()); }
};

QAccessibleInterface* StatusPanelFactory(const QString& className, QObject* object) {
  (void)className;
  auto* label = qobject_cast<QLabel*>(object);
  // Null leaves the object to other factories, so ordinary labels keep their usual interface.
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
  // Set before the name, because setAccessibleName can make Qt ask the factory for the label's
  // interface, and without the property the factory would refuse.
  label->setProperty(kStatusPanelProperty, true);
  label->setAccessibleName(name);
}

void SetStatusText(QLabel* label, const QString& text) {
  if (label->text() == text) return;
  // Taken before setText, as the update event needs the text being replaced; the 0 passed there is
  // the offset where the replacement starts.
  const QString before = label->text().trimmed();
  label->setText(text);
  if (!QAccessible::isActive()) return;
  QAccessibleTextUpdateEvent changed(label, 0, before, text.trimmed());
  QAccessible::updateAccessibility(&changed);
  QAccessibleValueChangeEvent value(label, text.trimmed());
  QAccessible::updateAccessibility(&value);
}

}  // namespace gleaner
