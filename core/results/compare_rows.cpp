/*
 * Maps a column to a kind of key, then orders rows by keys of that kind, either for one pair or
 * for a whole list. Both ways build their keys with the same helpers and read the direction alike,
 * so a pair compared alone agrees with its places in the sorted list. The list way sorts row
 * indexes, and the rows themselves stay where they are.
 */
#include "core/results/compare_rows.h"

#include <QCollator>
#include <QLocale>
#include <algorithm>
#include <limits>
#include <numeric>

namespace gleaner {
namespace {

enum class KeyKind { None, Text, Number };

KeyKind KindOf(int column) {
  switch (column) {
    case kCellFileName:
    case kCellDirectory:
    case kCellType:
      return KeyKind::Text;
    case kCellMatches:
    case kCellSize:
    case kCellDateTime:
      return KeyKind::Number;
    default:
      return KeyKind::None;
  }
}

QCollator CaseBlindCollator() {
  QCollator collator(QLocale::system());
  collator.setCaseSensitivity(Qt::CaseInsensitive);
  // Digits compare one by one, so "file10" goes before "file9".
  collator.setNumericMode(false);
  return collator;
}

// The collator's own keys still tell letter case apart at their last
// level; the folded text has none left to tell.
QCollatorSortKey TextKey(const QCollator& collator, const QStringList& row, int column) {
  // A row too short for the column gives an empty text here, not an out-of-range access.
  return collator.sortKey(row.value(column).toCaseFolded());
}

int64_t NumberKey(const QStringList& row, int column) {
  if (column == kCellDateTime) {
    const QString written = row.value(kCellWriteTime);
    bool ok = false;
    const qlonglong seconds = written.toLongLong(&ok);
    // The lowest value keeps an undated row apart from one written at 0, and before times below 0.
    return ok ? seconds : std::numeric_limits<int64_t>::min();
  }
  bool ok = false;
  const qlonglong value = row.value(column).trimmed().toLongLong(&ok);
  return ok ? value : 0;
}

int Sign(int value) { return (value > 0) - (value < 0); }
int Direction(int sortDirection) { return sortDirection < 0 ? -1 : 1; }

}  // namespace

int CompareResultRows(const QStringList& a, const QStringList& b, int column, int sortDirection) {
  switch (KindOf(column)) {
    case KeyKind::Text:
    {
      const QCollator collator = CaseBlindCollator();
      // Cut to -1, 0 or 1 first, so turning the sign cannot overflow.
      return Sign(TextKey(collator, a, column).compare(TextKey(collator, b, column))) *
             Direction(sortDirection);
    }
    case KeyKind::Number: {
      const int64_t x = NumberKey(a, column);
      const int64_t y = NumberKey(b, column);
      // Compared, not subtracted: the lowest int64 of an undated row minus a positive time would
      // overflow.
      return ((x > y) - (x < y)) * Direction(sortDirection);
    }
    case KeyKind::None:
      break;
  }
  return 0;
}

std::vector<int> ResultRowOrder(const std::vector<QStringList>& rows, int column, int sortDirection) {
  std::vector<int> order(rows.size());
  // Starts as 0, 1, 2 and so on, which is also the answer for a column without a key.
  std::iota(order.begin(), order.end(), 0);
  const int direction = Direction(sortDirection);
  // One key per row, made once: a comparison per pair would convert the
  // same texts again on every one of the n log n comparisons.
  switch (KindOf(column)) {
    case KeyKind::Text: {
      const QCollator collator = CaseBlindCollator();
      std::vector<QCollatorSortKey> keys;
      keys.reserve(rows.size());
      for (const QStringList& row : rows) keys.push_back(TextKey(collator, row, column));
      std::stable_sort(order.begin(), order.end(), [&](int x, int y) {
        // Equal keys give 0 in both directions, so ties stay in place; reversing an ascending
        // result would turn them around.
        return keys[static_cast<size_t>(x)].compare(keys[static_cast<size_t>(y)]) * direction < 0;
      });
      break;
    }
    case KeyKind::Number: {
      std::vector<int64_t> keys;
      keys.reserve(rows.size());
      for (const QStringList& row : rows) keys.push_back(NumberKey(row, column));
      std::stable_sort(order.begin(), order.end(), [&](int x, int y) {
        const int64_t kx = keys[static_cast<size_t>(x)];
        const int64_t ky = keys[static_cast<size_t>(y)];
        // Both tests must stay strict, as stable_sort requires. Sizes "10", "9" and "" have the
        // keys 10, 9 and 0: ascending gives 2, 1, 0, descending 0, 1, 2.
        return direction > 0 ? kx < ky : kx > ky;
      });
      break;
    }
    case KeyKind::None:
      break;
  }
  return order;
}

}  // namespace gleaner
