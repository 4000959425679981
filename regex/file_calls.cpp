// The file-search calls of ygrep.h: one process-wide FileSearch and the
// state of the one file being searched through it.
#include <algorithm>
#include <cstdint>

#include "regex/file_search.h"
#include "regex/ygrep.h"

namespace {

struct FileCallState {
  gleaner::rx::FileSearch search;
  bool lineMode = false;
  bool open = false;
  bool counted = false;
  int64_t count = 0;
};

FileCallState& State() {
  static FileCallState state;
  return state;
}

// Counts at most once per opened file, since counting moves through the file and does not rewind.
// A failed read (-1) is stored as 0.
void EnsureCounted(FileCallState& st) {
  if (st.counted) return;
  const int64_t n = st.open ? st.search.CountRemainingLines() : 0;
  st.count = n < 0 ? 0 : n;
  st.counted = true;
}

}  // namespace

int32_t SCompileRGrep(std::string_view pattern, int32_t caseFlag) {
  return State().search.Compile(pattern, caseFlag) ? 0 : 1;
}

void SFileSetFlags(int32_t, int32_t, int32_t f3, int32_t, int32_t, int32_t) { State().lineMode = f3 != 0; }

int32_t SFileOpen(const std::string& path) {
  FileCallState& st = State();
  st.search.Close();
  st.open = st.search.Open(path);
  // Without this reset, a file opened before the last one was closed could report the earlier
  // file's count.
  st.counted = false;
  st.count = 0;
  return st.open ? 0 : 1;
}

const char* SFileRGrep() {
  FileCallState& st = State();
  if (!st.open) return nullptr;
  if (!st.lineMode) {
    EnsureCounted(st);
    return nullptr;
  }
  std::string_view line;
  // The pointer leads into the search's own string, so it is NUL-terminated and holds only until
  // the next call.
  return st.search.NextMatchingLine(line) ? line.data() : nullptr;
}

int32_t SFileClose() {
  FileCallState& st = State();
  int64_t result = 0;
  if (st.lineMode) {
    result = st.search.Close();
  } else {
    // Must come before Close, which stops the reader; the count is made here if SFileRGrep was
    // never called.
    EnsureCounted(st);
    result = st.count;
    st.search.Close();
  }
  st.open = false;
  st.counted = false;
  return static_cast<int32_t>(std::min<int64_t>(result, INT32_MAX));
}
