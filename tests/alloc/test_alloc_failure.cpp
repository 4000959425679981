// An allocation that fails while one file is searched passes that file over
// (searched, no row) and leaves the searcher fit for the next file.
//
// The failure is real: this test program's operator new refuses requests
// of at least kRefusedSize bytes while armed, as an exhausted heap would.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "core/search/perfile.h"
#include "core/fixture.h"

namespace {

constexpr size_t kRefusedSize = size_t{1} << 20;
std::atomic<bool> g_refuseLarge{false};

void* Allocate(size_t size) {
  if (g_refuseLarge.load(std::memory_order_relaxed) && size >= kRefusedSize) throw std::bad_alloc();
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}

}  // namespace

void* operator new(size_t size) { return Allocate(size); }
void* operator new[](size_t size) { return Allocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }

namespace {

using gleaner::FileOutcome;
using gleaner::FileSearcher;
using gleaner::FileSearchOptions;
using gleaner::fixture::TempFolder;

class RefuseLargeAllocations {
 public:
  RefuseLargeAllocations() { g_refuseLarge = true; }
  ~RefuseLargeAllocations() { g_refuseLarge = false; }
};

TEST(AllocationFailure, PassesOverTheFileAndTheNextIsSearched) {
  TempFolder folder;
  // A line longer than a block makes the text search grow its buffer; a
  // binary file of the same size makes the binary count grow its window.
  const std::string longText = folder.Write("long.txt", std::string(3 << 20, 'x') + " needle\n");
  const std::string longBinary = folder.Write("long.bin", std::string("\x01", 1) + std::string(3 << 20, 'x') + "needle");
  const std::string small = folder.Write("small.txt", "a needle\nnone\n");
  FileSearchOptions options;
  options.pattern = "needle";
  options.dateTimeFormat = "dd/mm/yy  h:mm";

  FileSearcher searcher;
  for (const std::string& path : {longText, longBinary}) {
    bool searched = false;
    gleaner::FileResult result;
    {
      RefuseLargeAllocations refuse;
      result = searcher.Handle(path, options, [&](const std::string&) { searched = true; });
    }
    EXPECT_TRUE(searched) << path;
    EXPECT_EQ(result.outcome, FileOutcome::NoMatch) << path;
    EXPECT_EQ(result.count, 0) << path;

    const gleaner::FileResult next = searcher.Handle(small, options, nullptr);
    EXPECT_EQ(next.outcome, FileOutcome::Matched);
    EXPECT_EQ(next.count, 1);
  }
  // Without the failure the same files are found.
  EXPECT_EQ(searcher.Handle(longText, options, nullptr).count, 1);
  EXPECT_EQ(searcher.Handle(longBinary, options, nullptr).count, 1);
}

}  // namespace
