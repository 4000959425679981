// Sorting a directory's names for the walk. Most names are ASCII and most
// runs happen in the C locale, where the collator is a case-folded code-unit
// comparison; that case is served without decoding anything. Otherwise each
// name is decoded once and given a collation key, so sorting n names costs n
// decodings, not n log n.
#include "core/walk/name_list.h"

#include <QByteArrayView>
#include <QCollator>
#include <QLocale>
#include <QString>
#include <algorithm>
#include <cstring>

namespace gleaner {
namespace {

unsigned char LowerAscii(unsigned char c) { return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c; }

// What the C-locale collator answers for two ASCII names: letters folded to
// lower case, then code units, then length.
int CompareAsciiFolded(std::string_view a, std::string_view b) {
  const size_t common = std::min(a.size(), b.size());
  for (size_t i = 0; i < common; ++i) {
    const int d = LowerAscii(static_cast<unsigned char>(a[i])) -
                  LowerAscii(static_cast<unsigned char>(b[i]));
    if (d != 0) return d;
  }
  return (a.size() < b.size()) ? -1 : (a.size() > b.size() ? 1 : 0);
}

bool IsAscii(std::string_view s) {
  for (char c : s) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

QString Decode(std::string_view name) {
  return QString::fromLocal8Bit(QByteArrayView(name.data(), static_cast<qsizetype>(name.size())));
}

}  // namespace

struct NameCollation::Impl {
  QCollator collator;
  bool plainC = false;
};

NameCollation::NameCollation() : impl_(std::make_unique<Impl>()) {
  impl_->collator.setCaseSensitivity(Qt::CaseInsensitive);
  impl_->plainC = impl_->collator.locale().language() == QLocale::C;
}

NameCollation::~NameCollation() = default;

int NameCollation::Compare(std::string_view a, std::string_view b) const {
  if (impl_->plainC && IsAscii(a) && IsAscii(b)) return CompareAsciiFolded(a, b);
  return impl_->collator.compare(Decode(a), Decode(b));
}

void NameList::Clear() {
  arena_.clear();
  entries_.clear();
  order_.clear();
}

void NameList::Add(std::string_view name) {
  entries_.push_back(Entry{static_cast<uint32_t>(arena_.size()),
                           static_cast<uint32_t>(name.size()), IsAscii(name)});
  arena_.append(name);
  order_.push_back(static_cast<uint32_t>(entries_.size() - 1));
}

void NameList::Sort(const NameCollation& collation) {
  if (order_.size() < 2) return;
  const bool allAscii =
      std::all_of(entries_.begin(), entries_.end(), [](const Entry& e) { return e.ascii; });
  if (collation.impl_->plainC && allAscii) {
    SortAscii();
  } else {
    SortWithCollator(collation);
  }
}

void NameList::SortAscii() {
  std::sort(order_.begin(), order_.end(), [this](uint32_t x, uint32_t y) {
    const std::string_view a = NameOf(x), b = NameOf(y);
    const int c = CompareAsciiFolded(a, b);
    return c != 0 ? c < 0 : a < b;
  });
}

void NameList::SortWithCollator(const NameCollation& collation) {
  const QCollator& collator = collation.impl_->collator;
  if (collation.impl_->plainC) {
    std::vector<QString> decoded;
    decoded.reserve(entries_.size());
    for (uint32_t i = 0; i < entries_.size(); ++i) decoded.push_back(Decode(NameOf(i)));
    std::sort(order_.begin(), order_.end(), [&](uint32_t x, uint32_t y) {
      const bool ascii = entries_[x].ascii && entries_[y].ascii;
      const int c = ascii ? CompareAsciiFolded(NameOf(x), NameOf(y))
                          : collator.compare(decoded[x], decoded[y]);
      return c != 0 ? c < 0 : NameOf(x) < NameOf(y);
    });
    return;
  }
  std::vector<QCollatorSortKey> keys;
  keys.reserve(entries_.size());
  for (uint32_t i = 0; i < entries_.size(); ++i) keys.push_back(collator.sortKey(Decode(NameOf(i))));
  std::sort(order_.begin(), order_.end(), [&](uint32_t x, uint32_t y) {
    const int c = keys[x].compare(keys[y]);
    return c != 0 ? c < 0 : NameOf(x) < NameOf(y);
  });
}

}  // namespace gleaner
