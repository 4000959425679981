// The names of one directory's entries, kept in the order the walk reports
// them: ascending by the locale's collation with letter case ignored, and
// names equal under it (a.txt beside A.TXT) in byte order, so both stay.
//
// Names are bytes; they are decoded from the system's encoding only to be
// compared, and a name that does not decode is still kept and sorted. In the
// C locale two ASCII names are compared without decoding (the same order the
// collator gives); elsewhere each name gets one collation key per sort.
//
// Storage is one byte arena plus offsets, reused across Clear calls, so a
// list that lives for a whole walk allocates only when it grows.
//
// Not thread-safe; one list per walk level.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace gleaner {

// The comparison the walk sorts by, made once per walk from the locale.
class NameCollation {
 public:
  NameCollation();
  ~NameCollation();
  NameCollation(const NameCollation&) = delete;
  NameCollation& operator=(const NameCollation&) = delete;

  // Negative, zero or positive, ignoring letter case; zero only for names
  // that are equal under the collation (ties are the caller's to break).
  int Compare(std::string_view a, std::string_view b) const;

 private:
  friend class NameList;
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

class NameList {
 public:
  void Clear();
  void Add(std::string_view name);
  void Sort(const NameCollation& collation);
  // Drops every name KEEP answers false for; the others keep their order.
  template <typename Keep>
  void KeepIf(Keep keep) {
    size_t kept = 0;
    for (size_t i = 0; i < order_.size(); ++i) {
      if (keep(NameOf(order_[i]))) order_[kept++] = order_[i];
    }
    order_.resize(kept);
  }

  size_t size() const { return order_.size(); }
  bool empty() const { return order_.empty(); }
  // The I-th name in sorted order (in insertion order before Sort).
  std::string_view operator[](size_t i) const {
    const Entry& e = entries_[order_[i]];
    return std::string_view(arena_).substr(e.offset, e.length);
  }

 private:
  struct Entry {
    uint32_t offset;
    uint32_t length;
    bool ascii;
  };
  std::string_view NameOf(uint32_t index) const {
    const Entry& e = entries_[index];
    return std::string_view(arena_).substr(e.offset, e.length);
  }
  void SortAscii();
  void SortWithCollator(const NameCollation& collation);

  std::string arena_;
  std::vector<Entry> entries_;
  std::vector<uint32_t> order_;
};

}  // namespace gleaner
