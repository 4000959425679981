// File, Export Results on the main window: what is exported (every listed
// row with its lines, not only the selected one), the question before a file
// is replaced, the errors it tells, what the run could not search, and the
// run's own lines taken right after it.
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
  Search("hit", "*.txt");  // a new result to export
  boxes.boxes.clear();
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

// Right after a run the export writes the lines the run found, the very
// bytes of an export that searches the files again, in the list's order
// whether sorted or not, with and without context lines; once the lines
// asked for are not the run's, the files are searched again.
TEST_F(ExportWindowTest, RightAfterARunTheRunsOwnLinesAreWritten) {
  fs::create_directories(tree.path() + "/out");
  for (int context : {0, 2}) {
    SCOPED_TRACE(context);
    Write("in/a.txt", "one hit\ntwo\nthree\nhit again\nfive\n");
    Write("in/sub/b.txt", "hit\nplain\n");
    Write("in/sub/c.dat", std::string("\x01\x02 a hit \x00 in binary", 21));
    frm->settings.ContextLines = context;
    frm->settings.MaxMatches = 500;
    frm->chkInclSub->setChecked(true);
    Search("hit", "*.*", "in");
    ASSERT_EQ(frm->lstFiles1->RowCount(), 3);
    boxAnswer = BoxAnswer::Yes;
    const auto exported = [&](const std::string& name) {
      answer = QString::fromStdString(tree.path() + "/out/" + name);
      frm->ExportResults1->trigger();
      return Read(answer.toStdString());
    };
    for (const char* format : {"jsonl", "html"}) {
      SCOPED_TRACE(format);
      const std::string kept = exported(std::string("kept.") + format);
      // Another limit: the same lines here, but not the run's request.
      frm->settings.MaxMatches = 499;
      EXPECT_EQ(exported(std::string("again.") + format), kept);
      frm->settings.MaxMatches = 500;
      frm->lstFiles1ColumnClick(4);  // sorted by size: another order, the same lines
      const std::string sortedKept = exported(std::string("sorted.") + format);
      frm->settings.MaxMatches = 499;
      EXPECT_EQ(exported(std::string("sortedAgain.") + format), sortedKept);
      EXPECT_NE(sortedKept, kept) << "the order did not change";
      frm->settings.MaxMatches = 500;
    }
    // The run's lines, not the file's as it is now; searched again, the file's.
    Write("in/sub/b.txt", "hit changed\n");
    EXPECT_NE(exported("run.jsonl").find("\"text\":\"hit\"}"), std::string::npos);
    frm->chkCase->setChecked(true);
    const std::string now = exported("now.jsonl");
    frm->chkCase->setChecked(false);
    EXPECT_NE(now.find("hit changed"), std::string::npos) << now;
    EXPECT_EQ(now.find("\"text\":\"hit\"}"), std::string::npos) << now;
  }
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
