// What a Search press tells the user in a box: empty fields, a refused or
// invalid pattern, no files, no matches; and that a refused press changes
// nothing but the remembered texts, and the list it keeps is read with the
// pattern of the run that made it.
#include "core/search/pattern.h"
#include "platform/widgets/BitButton.h"
#include "ui/test_search_fixture.h"
#include "ui/viewer_fixture.h"

namespace gleaner::testing {
namespace {

std::string RefusalOf(const std::string& text) {
  std::string refusal;
  CheckSearchPattern(text, false, [&](const std::string& said, const std::string&) { refusal = said; });
  return refusal;
}

struct BoxCase {
  const char* name;
  const char* text;
  const char* spec;
  bool literal;
  std::string boxText;  // empty: any reason, as long as there is one
  const char* caption;
  BoxIcon icon;
  bool runs;
};

TEST_F(SearchWindowTest, EachRefusalAndEmptyResultHasItsBox) {
  Write("a.txt", "abc a[b\n");
  const char* fields = "File specification and search text must be entered";
  const BoxCase cases[] = {
      {"empty text", "", "*.*", false, fields, "Error", BoxIcon::Exclamation, false},
      {"empty spec", "abc", "", false, fields, "Error", BoxIcon::Exclamation, false},
      {"operator only", "+", "*.*", false, RefusalOf("+"), "Regular Expression Error", BoxIcon::Exclamation, false},
      {"does not compile", "a[b", "*.*", false, "Unclosed '[' at position 2", "Regular Expression Error", BoxIcon::Exclamation, false},
      {"no file matches", "abc", "*.none", false, "No files found", "Message", BoxIcon::Information, true},
      {"no line matches", "zzz", "*.*", false, "No matches found", "Message", BoxIcon::Information, true},
  };
  for (const BoxCase& c : cases) {
    SCOPED_TRACE(c.name);
    boxes.boxes.clear();
    const int history = frm->cboSearch->count();
    frm->chkLiteral->setChecked(c.literal);
    Search(c.text, c.spec);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    const MessageBoxRequest& box = boxes.boxes.front();
    if (c.boxText.empty()) {
      EXPECT_FALSE(box.text.isEmpty());
    } else {
      EXPECT_EQ(box.text.toStdString(), c.boxText);
    }
    EXPECT_EQ(box.caption, c.caption);
    EXPECT_EQ(box.icon, c.icon);
    EXPECT_EQ(box.owner, frm.get());
    EXPECT_EQ(frm->cboSearch->count(), history + (c.runs ? 1 : 0));
  }
  EXPECT_FALSE(RefusalOf("+").empty());
}

TEST_F(SearchWindowTest, AcceptedTextsRunWithoutABox) {
  Write("a.txt", "abc a[b\n");
  frm->chkLiteral->setChecked(true);
  Search("a[b");  // invalid as an expression, fine as literal text
  EXPECT_TRUE(boxes.boxes.empty());
  EXPECT_EQ(frm->lstFiles1->RowCount(), 1);

  // A listed run needs no file specification; with no rows it finds no file.
  frm->lstFiles1->Clear();
  frm->chkSearchListed->setChecked(true);
  Search("abc", "");
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"No files found"});
}

TEST_F(SearchWindowTest, ARefusedPressLeavesTheResultsAndTheWindowAsTheyWere) {
  Write("a.txt", "abc\n");
  Write("b.txt", "abc\n");
  Search("abc");
  ASSERT_EQ(frm->lstFiles1->RowCount(), 2);
  const std::string summary = Summary();
  frm->lstFiles1->SelectRow(1);
  frm->chkSearchListed->setChecked(true);
  for (const char* refused : {"", "*", "[["}) {
    SCOPED_TRACE(refused);
    Search(refused);
    EXPECT_EQ(frm->lstFiles1->RowCount(), 2);
    EXPECT_EQ(frm->lstFiles1->SelectedRow(), 1);
    EXPECT_EQ(Summary(), summary);
    EXPECT_TRUE(frm->chkSearchListed->isChecked());
    EXPECT_TRUE(frm->cmdPrint->isEnabled());
    EXPECT_FALSE(frm->cmdStop->isVisibleTo(frm.get()));
    EXPECT_EQ(frm->cboSearch->count(), 1);
    EXPECT_EQ(frm->SearchText, refused);
  }
}

using RefusedPressTest = ViewerWindowTest;

TEST_F(RefusedPressTest, TheKeptListIsReadWithThePatternOfTheRunThatMadeIt) {
  Write("a.txt", "abc\nother\nabc again\n");
  Search("abc", "*.txt");
  ASSERT_EQ(frm->lstFiles1->RowCount(), 1);
  const QString header = frm->PrintHeaderText();
  for (const char* refused : {"", "*", "[["}) {
    SCOPED_TRACE(refused);
    Search(refused, "*.txt");
    ASSERT_EQ(frm->lstFiles1->RowCount(), 1);
    EXPECT_EQ(frm->SearchText, refused);  // still the attempt, for whatever reads it
    frm->lstFiles1->SelectRow(0);
    frm->FillMatchList(false);
    ASSERT_EQ(frm->lstLines1->RowCount(), 2);
    EXPECT_EQ(frm->lstLines1->Text(1, 1), "abc again");
    EXPECT_TRUE(View([](TfrmViewer& viewer) {
      EXPECT_EQ(ColouredLines(*viewer.edtFile), (std::vector<int>{0, 2}));
    }));
    EXPECT_EQ(frm->PrintHeaderText(), header);
  }
}

}  // namespace
}  // namespace gleaner::testing
