// What a screen reader finds in the main window: a name for every control,
// the hints as descriptions, the right roles, and the two lists as tables
// whose cells read as shown.
#include <QAccessible>
#include <QAccessibleTableInterface>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <map>

#include "platform/widgets/BitButton.h"
#include "platform/widgets/DirectoryListBox.h"
#include "platform/widgets/DriveComboBox.h"
#include "test_search_fixture.h"

namespace gleaner::testing {
namespace {

// Every interface under ROOT, by the object name of its widget.
void Walk(QAccessibleInterface* root, std::map<QString, QAccessibleInterface*>& found, int depth = 0) {
  if (root == nullptr || depth > 12) return;
  if (root->object() != nullptr && !root->object()->objectName().isEmpty()) {
    found.emplace(root->object()->objectName(), root);
  }
  // Table cells are walked through the table interface, not here.
  if (root->tableInterface() != nullptr) return;
  for (int child = 0; child < root->childCount(); ++child) Walk(root->child(child), found, depth + 1);
}

class AccessibilityTest : public SearchWindowTest {
 protected:
  std::map<QString, QAccessibleInterface*> Tree() {
    std::map<QString, QAccessibleInterface*> found;
    Walk(QAccessible::queryAccessibleInterface(frm.get()), found);
    return found;
  }
};

TEST_F(AccessibilityTest, EveryControlHasANameARoleAndItsHintAsDescription) {
  frm->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(frm.get()));
  frm->cmdStop->setVisible(true);  // shown during a run only
  const auto tree = Tree();
  struct Control {
    const char* object;
    QAccessible::Role role;
    const char* name;
  };
  const Control controls[] = {
      {"lstFiles1", QAccessible::Table, "Files found"},
      {"lstLines1", QAccessible::Table, "Matching lines"},
      {"Dir1", QAccessible::List, "Directories"},
      {"Drive1", QAccessible::ComboBox, "Drive"},
      {"cboSearch", QAccessible::ComboBox, "Search for:"},
      {"txtFilespec", QAccessible::EditableText, "Files to search:"},
      {"cboRegExp", QAccessible::ComboBox, "Insert Regular Expressions"},
      {"GroupBox1", QAccessible::Grouping, "File Types"},
      {"chkTextFiles", QAccessible::CheckBox, "Text"},
      {"chkBinaryFiles", QAccessible::CheckBox, "Binary"},
      {"GroupBox6", QAccessible::Grouping, "Options"},
      {"chkInclSub", QAccessible::CheckBox, "Include subdirectories"},
      {"chkSearchListed", QAccessible::CheckBox, "Search listed files only"},
      {"chkSearchZip", QAccessible::CheckBox, "Search Zip files"},
      {"chkCase", QAccessible::CheckBox, "Case-sensitive search"},
      {"chkWord", QAccessible::CheckBox, "Match whole words only"},
      {"chkLiteral", QAccessible::CheckBox, "Literal (no regular expressions)"},
      {"cmdSearch", QAccessible::Button, "Search"},
      {"cmdPrint", QAccessible::Button, "Print"},
      {"cmdStop", QAccessible::Button, "Stop"},
      {"pnlStatus", QAccessible::StatusBar, "Status"},
  };
  for (const Control& control : controls) {
    SCOPED_TRACE(control.object);
    const auto at = tree.find(QString::fromLatin1(control.object));
    ASSERT_NE(at, tree.end());
    EXPECT_EQ(at->second->role(), control.role);
    auto* widget = qobject_cast<QWidget*>(at->second->object());
    ASSERT_NE(widget, nullptr);
    if (control.role == QAccessible::ComboBox) {
      // Qt on Linux reports a combo box's text as its name and tells the
      // reader its label through a relation; the set name is what other
      // platforms report.
      const auto labels = at->second->relations(QAccessible::Label);
      const QString name = labels.isEmpty() ? widget->accessibleName()
                                            : labels.front().first->text(QAccessible::Name);
      EXPECT_EQ(name.toStdString(), control.name);
    } else {
      EXPECT_EQ(at->second->text(QAccessible::Name).trimmed().toStdString(), control.name);
    }
    EXPECT_EQ(at->second->text(QAccessible::Description), widget->toolTip());
  }
  EXPECT_TRUE(tree.at("lstFiles1")->text(QAccessible::Description).startsWith("Click the right mouse button"));
  EXPECT_TRUE(tree.at("txtFilespec")->text(QAccessible::Description).startsWith("Multiple file specs"));

  // No control a user can reach is left without a name.
  for (const auto& [object, interface] : tree) {
    auto* widget = qobject_cast<QWidget*>(interface->object());
    if (widget == nullptr || !widget->isVisibleTo(frm.get()) || widget == frm->Client) continue;
    EXPECT_FALSE(interface->text(QAccessible::Name).trimmed().isEmpty()) << object.toStdString();
  }
  // The lists printing fills are never shown, so a reader does not meet them.
  for (const auto& [object, interface] : tree) {
    if (auto* table = qobject_cast<QTableView*>(interface->object())) {
      EXPECT_TRUE(table->isVisibleTo(frm.get())) << object.toStdString();
    }
  }
  EXPECT_EQ(tree.count("lstFiles2") + tree.count("lstLines2"), 0u);
}

TEST_F(AccessibilityTest, TheListsReadAsTablesOfTheirShownCellsAndTheStatusAsItsValue) {
  Write("notes.txt", "nothing\nthe abc line\n");
  Search("abc");
  frm->lstFiles1->SelectRow(0);
  frm->lstFiles1Click();
  const auto tree = Tree();

  QAccessibleTableInterface* files = tree.at("lstFiles1")->tableInterface();
  ASSERT_NE(files, nullptr);
  ASSERT_EQ(files->rowCount(), 1);
  // The unshown cells (extracted copy, write time) are not read out.
  ASSERT_EQ(files->columnCount(), 6);
  for (int column = 0; column < 6; ++column) {
    SCOPED_TRACE(column);
    QAccessibleInterface* cell = files->cellAt(0, column);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->text(QAccessible::Name), frm->lstFiles1->Text(0, column));
    EXPECT_EQ(files->columnDescription(column), frm->lstFiles1->ColumnCaption(column));
  }
  EXPECT_EQ(files->cellAt(0, 0)->text(QAccessible::Name), "notes.txt");

  QAccessibleTableInterface* lines = tree.at("lstLines1")->tableInterface();
  ASSERT_NE(lines, nullptr);
  ASSERT_EQ(lines->rowCount(), 1);
  ASSERT_EQ(lines->columnCount(), 2);
  EXPECT_EQ(lines->cellAt(0, 0)->text(QAccessible::Name), "2");
  EXPECT_EQ(lines->cellAt(0, 1)->text(QAccessible::Name), "the abc line");
  EXPECT_EQ(lines->columnDescription(0), "Line");
  EXPECT_EQ(lines->columnDescription(1), "Text");

  QAccessibleInterface* status = tree.at("pnlStatus");
  EXPECT_EQ(status->text(QAccessible::Name), "Status");
  EXPECT_EQ(status->text(QAccessible::Value), frm->StatusText().trimmed());
  EXPECT_FALSE(status->text(QAccessible::Value).isEmpty());
}

}  // namespace
}  // namespace gleaner::testing
