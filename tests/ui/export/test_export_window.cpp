// File, Export Results on the main window: what is exported (every listed
// row with its lines, not only the selected one), the question before a file
// is replaced, and the errors it tells.
#include <QAction>
#include <QFile>

#include "core/export/export_format.h"
#include "ui/export/ExportTarget.h"
#include "ui/test_search_fixture.h"

namespace gleaner::testing {
namespace {

class ExportWindowTest : public SearchWindowTest {
 protected:
  ExportWindowTest() {
    previous_ = SetExportFileNameHandler([this](QWidget*) { return answer; });
    previousBox_ = SetMessageBoxHandler([this](const MessageBoxRequest& request) {
      boxes.boxes.push_back(request);
      return boxAnswer;
    });
  }
  ~ExportWindowTest() override {
    SetMessageBoxHandler(previousBox_);
    SetExportFileNameHandler(previous_);
  }

  std::string Read(const std::string& path) const {
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly)) return "<missing>";
    return file.readAll().toStdString();
  }

  QString answer;
  BoxAnswer boxAnswer = BoxAnswer::Ok;
  ExportFileNameHandler previous_;
  MessageBoxHandler previousBox_;
};

TEST_F(ExportWindowTest, EveryListedRowIsExportedWithItsLines) {
  Write("a.txt", "one hit\ntwo\nhit again\n");
  Write("b.txt", "hit\n");
  Search("hit", "*.txt");
  ASSERT_EQ(frm->lstFiles1->RowCount(), 2);
  boxes.boxes.clear();

  const std::string target = tree.path() + "/out/result.tsv";
  fs::create_directories(tree.path() + "/out");
  answer = QString::fromStdString(target);
  frm->ExportResults1->trigger();
  EXPECT_TRUE(boxes.boxes.empty()) << BoxTexts().front();
  const std::string text = Read(target);
  const std::string dir = tree.path() + "/";
  for (const std::string& record :
       {"file\ta.txt\t" + dir + "\t2\tT\t", "match\ta.txt\t" + dir + "\t\t\t\t\t1\tone hit\n",
        "match\ta.txt\t" + dir + "\t\t\t\t\t3\thit again\n", "match\tb.txt\t" + dir + "\t\t\t\t\t1\thit\n"}) {
    EXPECT_NE(text.find(record), std::string::npos) << record << "\nin\n" << text;
  }

  // An existing file is replaced only after a Yes.
  boxAnswer = BoxAnswer::No;
  Write("b.txt", "hit\nhit\n");
  frm->ExportResults1->trigger();
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].buttons, BoxButtons::YesNo);
  EXPECT_NE(boxes.boxes[0].text.indexOf(QStringLiteral("already exists")), -1);
  EXPECT_EQ(Read(target), text);
  boxAnswer = BoxAnswer::Yes;
  frm->ExportResults1->trigger();
  EXPECT_NE(Read(target), text);
}

TEST_F(ExportWindowTest, RefusalsAreTold) {
  // Nothing listed yet.
  answer = QString::fromStdString(tree.path() + "/never.csv");
  frm->ExportResults1->trigger();
  ASSERT_EQ(BoxTexts(), (std::vector<std::string>{"There are no results to export"}));
  EXPECT_FALSE(fs::exists(tree.path() + "/never.csv"));

  Write("a.txt", "hit\n");
  Search("hit", "*.txt");
  const struct { std::string target; const char* told; } cases[] = {
      {tree.path() + "/result.doc", "none of .csv"},
      {tree.path() + "/no/such/folder/result.csv", "Cannot write"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.target);
    boxes.boxes.clear();
    answer = QString::fromStdString(c.target);
    frm->ExportResults1->trigger();
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].caption, QStringLiteral("Error"));
    EXPECT_NE(boxes.boxes[0].text.indexOf(QString::fromLatin1(c.told)), -1) << BoxTexts()[0];
    EXPECT_NE(boxes.boxes[0].text.indexOf(answer), -1);
  }
  // The user's Cancel in the dialog: nothing at all.
  boxes.boxes.clear();
  answer.clear();
  frm->ExportResults1->trigger();
  EXPECT_TRUE(boxes.boxes.empty());
}

}  // namespace
}  // namespace gleaner::testing
