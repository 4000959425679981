// Open and Edit on a listed file, with a stand-in opener and a stand-in
// editor that record their arguments: the path arrives as one unchanged
// argument, a zip member asks first, an ordinary file asks nothing, a
// document opens as itself, a file
// type without a program and an editor that cannot start are reported, and
// the file list's right click offers the three commands.
#include <QMenu>
#include <QTest>

#include "tests/platform/widgets/launch_fixture.h"
#include "ui/viewer_fixture.h"

namespace gleaner::testing {
namespace {

using Words = std::vector<std::string>;

const char* const kZipWarning =
    "When opening or editing a file extracted from a Zip file,\n"
    "you are working on a temporary copy of the extracted file.\n"
    "Any changes you make will NOT be saved to the original Zip file.\n"
    "Do you want to proceed?";

class OpenEditTest : public ViewerWindowTest {
 protected:
  OpenEditTest() {
    programs.Script("xdg-mime", "echo stand-in.desktop");
    programs.Recorder("xdg-open");
    frm->settings.Editor = "\"" + programs.Recorder("my editor/edit") + "\" --new";
  }

  // A listed file whose name holds blanks, quotes, '$', ';' and a leading dash.
  std::string ListHostileFile() {
    const std::string path = Write("-it's a \"$HOME\"; `x` file.txt", "needle\n");
    Search("needle");
    SelectFile(fs::path(path).filename().string());
    return path;
  }

  // Lists a zip member and selects it; returns its extracted copy.
  std::string ListZipMember() {
    frm->chkSearchZip->setChecked(true);
    Write("src/member.txt", "needle\n");
    Zip("src", "../pack.zip member.txt");
    fs::remove_all(tree.path() + "/src");
    Search("needle");
    EXPECT_EQ(frm->lstFiles1->RowCount(), 1);
    frm->lstFiles1->SelectRow(0);
    return TextToPath(frm->lstFiles1->Text(0, 6));
  }

  StandInPrograms programs;
};

TEST_F(OpenEditTest, EditHandsTheEditorThePathAsOneUnchangedArgument) {
  const std::string path = ListHostileFile();
  frm->Edit1Click();
  const auto arguments = programs.ArgumentsOf("edit");
  ASSERT_TRUE(arguments.has_value());
  EXPECT_EQ(*arguments, (Words{"--new", path}));
  EXPECT_EQ(frm->CurrentFilePath, path);
  EXPECT_TRUE(boxes.boxes.empty());  // an ordinary file asks nothing
}

TEST_F(OpenEditTest, OpenHandsTheDesktopsOpenerThePathAsOneUnchangedArgument) {
  const std::string path = ListHostileFile();
  frm->Open1Click();
  const auto arguments = programs.ArgumentsOf("xdg-open");
  ASSERT_TRUE(arguments.has_value());
  EXPECT_EQ(*arguments, (Words{path}));
  EXPECT_EQ(frm->CurrentFilePath, path);
  EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(OpenEditTest, AZipMemberAsksFirstNoEndsSilentlyYesUsesTheExtractedCopy) {
  const std::string copy = ListZipMember();
  ASSERT_FALSE(copy.empty());
  for (auto command : {&TfrmMain::Open1Click, &TfrmMain::Edit1Click}) {
    {
      BoxRecorder no(BoxAnswer::No);
      (frm.get()->*command)();
      ASSERT_EQ(no.boxes.size(), 1u);
      EXPECT_EQ(no.boxes[0].caption, "Warning");
      EXPECT_EQ(no.boxes[0].text, kZipWarning);
      EXPECT_EQ(no.boxes[0].icon, BoxIcon::Exclamation);
      EXPECT_EQ(no.boxes[0].buttons, BoxButtons::YesNo);
      EXPECT_EQ(frm->CurrentFilePath, copy);
    }
    QTest::qWait(200);
    EXPECT_FALSE(programs.HasRun("xdg-open"));
    EXPECT_FALSE(programs.HasRun("edit"));
  }
  BoxRecorder yes(BoxAnswer::Yes);
  frm->Open1Click();
  frm->Edit1Click();
  EXPECT_EQ(yes.boxes.size(), 2u);  // one question each, nothing more
  EXPECT_EQ(programs.ArgumentsOf("xdg-open"), (Words{copy}));
  EXPECT_EQ(programs.ArgumentsOf("edit"), (Words{"--new", copy}));
}

TEST_F(OpenEditTest, ADocumentListsAndShowsItsTextAndOpensAsItself) {
  frm->archiveOptions.SearchDocuments = true;
  Write("doc/word/document.xml",
        "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body>"
        "<w:p><w:r><w:t>first line</w:t></w:r></w:p><w:p><w:r><w:t>Total in Zürich</w:t></w:r></w:p>"
        "</w:body></w:document>");
  Zip("doc", "../letter.docx word/document.xml");
  fs::remove_all(tree.path() + "/doc");
  Search("Total");
  ASSERT_EQ(frm->lstFiles1->RowCount(), 1);
  SelectFile("letter.docx");
  frm->lstFiles1Click();
  EXPECT_EQ(frm->lstFiles1->Text(0, 3), "D");
  ASSERT_EQ(frm->lstLines1->RowCount(), 1);
  EXPECT_EQ(frm->lstLines1->Text(0, 0), "2");
  EXPECT_TRUE(frm->lstLines1->Text(0, 1).contains(QString::fromUtf8("Total in Zürich")));
  EXPECT_TRUE(View([](TfrmViewer& viewer) {
    EXPECT_TRUE(viewer.edtFile->Text().contains(QString::fromUtf8("first line\nTotal in Zürich")));
  }));
  frm->Open1Click();
  EXPECT_EQ(programs.ArgumentsOf("xdg-open"), (Words{tree.path() + "/letter.docx"}));
  EXPECT_TRUE(boxes.boxes.empty());  // the document itself: nothing to warn of
}

TEST_F(OpenEditTest, AFileTypeWithoutAProgramGivesTheMessageOnceAndStartsNothing) {
  programs.Script("xdg-mime", "exit 0");  // names no program for any type
  ListHostileFile();
  frm->Open1Click();
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].text, "Unable to open file - no associated application exists for this extension");
  EXPECT_TRUE(boxes.boxes[0].caption.isEmpty());  // no caption of its own: the application's title
  EXPECT_EQ(boxes.boxes[0].buttons, BoxButtons::Ok);
  QTest::qWait(200);
  EXPECT_FALSE(programs.HasRun("xdg-open"));
}

TEST_F(OpenEditTest, AnEditorThatCannotBeStartedIsReportedNamingTheSetting) {
  ListHostileFile();
  frm->settings.Editor = "no-such-editor-on-this-path --wait";
  frm->Edit1Click();
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].caption, "Error");
  EXPECT_EQ(boxes.boxes[0].icon, BoxIcon::Exclamation);
  EXPECT_TRUE(boxes.boxes[0].text.contains("Editor setting")) << boxes.boxes[0].text.toStdString();
  EXPECT_TRUE(boxes.boxes[0].text.contains("no-such-editor-on-this-path --wait"));
}

TEST_F(OpenEditTest, WithoutASelectedRowNothingHappens) {
  ListHostileFile();
  frm->lstFiles1->SelectRow(-1);
  frm->CurrentFilePath = "unchanged";
  frm->Open1Click();
  frm->Edit1Click();
  frm->View1Click();
  EXPECT_EQ(frm->CurrentFilePath, "unchanged");
  EXPECT_TRUE(boxes.boxes.empty());
  QTest::qWait(200);
  EXPECT_FALSE(programs.HasRun("xdg-open"));
  EXPECT_FALSE(programs.HasRun("edit"));
}

TEST_F(OpenEditTest, ARightClickOnTheFileListOffersViewOpenEditAndCopy) {
  Write("t.txt", "needle\n");
  Search("needle");
  frm->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(frm.get()));
  const QPoint onRow = frm->lstFiles1->visualRect(frm->lstFiles1->model()->index(0, 0)).center();
  QTest::mouseClick(frm->lstFiles1->viewport(), Qt::RightButton, {}, onRow);
  emit frm->lstFiles1->customContextMenuRequested(onRow);  // what the right click asks for
  ASSERT_TRUE(QTest::qWaitFor([&] { return frm->mnuFilesPopup->isVisible(); }, 2000));
  QStringList captions;
  for (QAction* action : frm->mnuFilesPopup->actions()) captions << action->text();
  EXPECT_EQ(captions, (QStringList{"&View", "&Open", "&Edit", "", "&Copy"}));
  frm->mnuFilesPopup->hide();
  EXPECT_TRUE(WhileOpen([&] { frm->View1->trigger(); }, [](TfrmViewer& viewer) {
    EXPECT_EQ(viewer.edtFile->SelStart(), 0);
  }));
}

}  // namespace
}  // namespace gleaner::testing
