// The match list of the selected row (the visible pair and the hidden one
// printing fills), the file list's click and keys, and its header sort.
#include <QHeaderView>
#include <QLabel>

#include "core/results/compare_rows.h"
#include "core/results/context_lines.h"
#include "core/results/match_lines.h"
#include "core/search/row_texts.h"
#include "core/setup/run_setup.h"
#include "platform/widgets/ListView.h"
#include "ui/main/Mainform.h"
#include "ui/results/MatchRows.h"
#include "ui/shell/WaitCursor.h"
#include "ui/viewer/ViewerColors.h"

namespace gleaner {
namespace {

constexpr int kLineNumberWidth = 60;
constexpr int kCompactLineNumberWidth = 45;

// With context lines, a separator stands between groups of lines that do
// not follow each other; it is a context row without a number.
std::vector<MatchLine> WithSeparators(std::vector<MatchLine> lines, int contextLines) {
  std::vector<MatchLine> shown;
  shown.reserve(lines.size());
  for (MatchLine& line : lines) {
    if (!shown.empty() && GroupBreakBetween(shown.back(), line, contextLines)) {
      shown.push_back(MatchLine{std::string(), kSeparatorText, true});
    }
    shown.push_back(std::move(line));
  }
  return shown;
}

int64_t DecimalOrZero(const std::string& text) {
  try {
    return std::stoll(text);
  } catch (...) {
    return 0;
  }
}

}  // namespace

void TfrmMain::ConnectMatchListHandlers() {
  // Whatever selects a row (the run's own first row, a click, the arrows, a
  // sort) shows its lines; a click on the row shown reads it again, with the
  // preferences as they are now.
  connect(lstFiles1->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
    if (!MatchListShowsSelectedRow()) FillMatchList(false);
  });
  connect(lstFiles1, &QAbstractItemView::clicked, this, [this] { lstFiles1Click(); });
  connect(lstFiles1, &TListView::KeyDown, this, &TfrmMain::lstFiles1KeyDown);
  connect(lstFiles1->horizontalHeader(), &QHeaderView::sectionClicked, this,
          &TfrmMain::lstFiles1ColumnClick);
}

void TfrmMain::lstFiles1Click() { FillMatchList(false); }

void TfrmMain::lstFiles1KeyDown(int key, Qt::KeyboardModifiers shift) {
  (void)shift;
  if (OpenKeyOnFileRow(key) || key != Qt::Key_Delete) return;
  const int selected = lstFiles1->SelectedRow();
  if (selected < 0) return;
  lstFiles1->Rows()->RemoveRow(selected);
  lstFiles1->SelectRow(-1);
  lstLines1->Clear();
}

MatchListRequest TfrmMain::MatchListTemplate() const {
  return MatchListTemplateOf(RunSourcesNow(), FieldsNow(ListPattern));
}

void TfrmMain::FillMatchList(bool hidden) {
  TListView* source = hidden ? lstFiles2 : lstFiles1;
  TListView* target = hidden ? lstLines2 : lstLines1;
  const int selected = source->SelectedRow();
  if (selected < 0) return;
  const ResultRow row = RowFromTexts(source->Row(selected));

  WaitCursor hourglass;
  target->Clear();
  MatchListRequest request = MatchListTemplate();
  request.path = RowFilePath(row);
  request.binary = row.Type == "B";
  request.size = DecimalOrZero(row.Size);
  if (!matchLister_) matchLister_ = std::make_unique<MatchLister>();
  const std::vector<MatchLine> lines = WithSeparators(matchLister_->List(request), request.contextLines);

  std::vector<QStringList> rows;
  rows.reserve(lines.size());
  for (const MatchLine& line : lines) {
    QStringList texts{QString::fromStdString(line.LineNumber), QString::fromLocal8Bit(QByteArrayView(line.Text.data(), static_cast<qsizetype>(line.Text.size())))};
    if (line.Context) texts << (line.LineNumber.empty() ? kSeparatorKind : kContextKind);
    rows.push_back(std::move(texts));
  }
  // Context lines and separators are dimmed, as far as they still read on
  // the list's base; the matching lines keep the list's own colours.
  target->Rows()->SetDimCell(kLineKindCell, DimmedTextOf(target->palette()));
  target->SetRows(std::move(rows));
  if (hidden) return;
  matchListSource_ = source->Row(selected);
  MarkMatchLines(lines, request);

  int firstWidth = 0;
  if (!request.binary) {
    firstWidth = environment_.screenSize().width() > 800 ? kLineNumberWidth : kCompactLineNumberWidth;
  }
  lstLines1->setColumnHidden(0, firstWidth == 0);
  if (firstWidth > 0) lstLines1->setColumnWidth(0, firstWidth);
  lblMatches->setText(QStringLiteral("Matches in: ") + PathToText(RowTitle(row)) +
                      CutNote(lines, DecimalOrZero(row.Matches)));
  lblMatches->adjustSize();
  lblMatches->setVisible(true);
  lstLines1->setEnabled(true);
}

void TfrmMain::lstFiles1ColumnClick(int column) {
  ListRows* rows = lstFiles1->Rows();
  rows->Reorder(ResultRowOrder(rows->AllRows(), column, globals_.SortDirection));
  globals_.SortDirection = -globals_.SortDirection;
  ShowSortIndicator(column);
}

}  // namespace gleaner
