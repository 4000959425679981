// gleaner-scanner-bench: how fast the literal scanner finds every match of
// a few needle sets in a text held in memory, and how many pairs of bytes
// it compares at each position for each set.
//
//   gleaner-scanner-bench [--runs N] FILE SET...
//
// A SET is needles separated by '|' (no escapes), matched exactly, or with
// ASCII letters in either case when it starts with "-i:". Each row is the
// best of N runs (default 9) over FILE's bytes, read once, finding every
// match from the end of the last; the count is printed for a cross-check
// with grep -o. FILE may be any text, such as a concatenation of sources.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "regex/literal_scanner.h"

namespace {

using gleaner::rx::LiteralScanner;
using gleaner::rx::Needle;

std::vector<Needle> ParseSet(std::string spec) {
  bool fold = false;
  if (spec.rfind("-i:", 0) == 0) {
    fold = true;
    spec.erase(0, 3);
  }
  std::vector<Needle> needles;
  for (size_t start = 0;;) {
    const size_t bar = spec.find('|', start);
    needles.push_back({spec.substr(start, bar - start), fold});
    if (bar == std::string::npos) break;
    start = bar + 1;
  }
  return needles;
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 9;
  int first = 1;
  if (argc > 2 && std::string_view(argv[1]) == "--runs") {
    runs = std::max(1, std::atoi(argv[2]));
    first = 3;
  }
  if (argc - first < 2) {
    std::fprintf(stderr, "usage: gleaner-scanner-bench [--runs N] FILE SET...\n");
    return 2;
  }
  std::ifstream in(argv[first], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "gleaner-scanner-bench: cannot read %s\n", argv[first]);
    return 1;
  }
  std::stringstream buffer;
  buffer << in.rdbuf();
  const std::string text = buffer.str();
  std::printf("%zu MB\n%-50s %10s %8s %10s\n", text.size() >> 20, "set", "ms", "filters", "matches");
  for (int a = first + 1; a < argc; ++a) {
    std::vector<Needle> needles = ParseSet(argv[a]);
    if (needles.size() > LiteralScanner::kMaxNeedles ||
        std::any_of(needles.begin(), needles.end(), [](const Needle& n) { return n.bytes.empty(); })) {
      std::fprintf(stderr, "gleaner-scanner-bench: %s: 1 to %zu non-empty needles\n", argv[a],
                   LiteralScanner::kMaxNeedles);
      return 2;
    }
    const LiteralScanner scanner(std::move(needles));
    double best = 1e30;
    size_t matches = 0;
    for (int run = 0; run < runs; ++run) {
      const auto start = std::chrono::steady_clock::now();
      matches = 0;
      size_t length = 0;
      for (size_t at = 0; (at = scanner.Find(text, at, &length)) != std::string_view::npos; at += length) ++matches;
      best = std::min(best, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::printf("%-50s %10.1f %8zu %10zu\n", argv[a], best, scanner.FilterCount(), matches);
  }
  return 0;
}
