// File, Export Results on the main window: what is exported (every listed
// row with its lines, not only the selected one), the question before a file
// is replaced, the errors it tells, and what the run could not search.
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

// The records of what the run could not search, in the formats that have a
// place for them: a file that cannot be read, an archive that cannot be
// unpacked, a member passed over; a member only renamed is no loss.
TEST_F(ExportWindowTest, WhatCouldNotBeSearchedIsWritten) {
  // Reading the process's own memory at offset 0 fails, whoever runs it.
  fs::create_symlink("/proc/self/mem", tree.path() + "/failing.txt");
  const std::string failing = tree.path() + "/failing.txt";
  const std::string bad = Write("bad.zip", "PK\x03\x04 not really an archive");
  Write("hit.txt", "hit\n");
  Write("z/member.txt", "hit\n");
  fs::create_symlink("member.txt", tree.path() + "/z/link.txt");
  Zip("z", "-y ../links.zip member.txt link.txt");
  const std::string links = tree.path() + "/links.zip";
  frm->chkSearchZip->setChecked(true);
  Search("hit", "*.*");
  ASSERT_GE(frm->lstFiles1->RowCount(), 2);
  boxes.boxes.clear();

  fs::create_directories(tree.path() + "/out");
  answer = QString::fromStdString(tree.path() + "/out/result.jsonl");
  frm->ExportResults1->trigger();
  const std::string records = Read(answer.toStdString());
  for (const std::string& record :
       {"{\"kind\":\"not_searched\",\"path\":\"" + failing + "\",\"reason\":\"An input/output error\"}\n",
        "{\"kind\":\"not_searched\",\"path\":\"" + bad + "\",\"reason\":\"",
        "{\"kind\":\"not_searched\",\"path\":\"" + links + "\",\"reason\":\""}) {
    EXPECT_NE(records.find(record), std::string::npos) << record << "\nin\n" << records;
  }
  EXPECT_NE(records.find("link.txt\\\": skipped, it is a symbolic link"), std::string::npos) << records;
  // After the rows, and only once each.
  EXPECT_GT(records.find("not_searched"), records.rfind("\"kind\":\"match\""));
  EXPECT_EQ(records.find("\"path\":\"" + bad + "\""), records.rfind("\"path\":\"" + bad + "\""));

  answer = QString::fromStdString(tree.path() + "/out/result.html");
  frm->ExportResults1->trigger();
  const std::string page = Read(answer.toStdString());
  EXPECT_NE(page.find("<h2>Not searched</h2>"), std::string::npos) << page;
  EXPECT_NE(page.find("<tr><td>" + failing + "</td><td>An input/output error</td></tr>"), std::string::npos);
  EXPECT_NE(page.find("<tr><td>" + bad + "</td><td>"), std::string::npos);
  EXPECT_TRUE(boxes.boxes.empty()) << BoxTexts().front();

  // A run with nothing to tell writes no such record: the last run's are gone.
  fs::remove(failing);
  fs::remove(bad);
  fs::remove(links);
  Search("hit", "*.*");
  boxAnswer = BoxAnswer::Yes;
  frm->ExportResults1->trigger();
  EXPECT_EQ(Read(answer.toStdString()).find("Not searched"), std::string::npos);
}

}  // namespace
}  // namespace gleaner::testing
