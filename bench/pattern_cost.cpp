// gleaner-pattern-cost: what the costliest search texts the budget still
// accepts cost to compile and to search with, next to GNU grep.
//
//   gleaner-pattern-cost [--mb N] [--runs N] [--grep-timeout S]
//
// Each row is a search text at the edge of the budget (pattern_budget.h):
// 4096 characters and groups, 256 '.' and [...] groups, 16 '&' operands.
// Compile: the median over --runs texts of that shape, each new to the
// cache (they differ in their last letters), compiled in a fresh FileSearch.
// Search: the time to count the matching lines of a source-like text of N
// MB (default 8) and of 4N MB, so the ratio shows the cost is linear in the
// text. grep: `grep -E -c` (with -i when the row folds case) of the same
// meaning on the 4N MB text, where grep's syntax has one; it is stopped
// after --grep-timeout seconds (default 30). The counts are printed for a
// cross-check. The text is written to a temporary folder removed at exit.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench_arguments.h"
#include "regex/file_search.h"
#include "regex/ygrep.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

std::string Repeat(const std::string& piece, size_t times) {
  std::string out;
  out.reserve(piece.size() * times);
  for (size_t k = 0; k < times; ++k) out += piece;
  return out;
}

// Two letters that make the VARIANT-th text of a row new to the cache. The
// text searched is variant 0, whose "an" is on many lines of the text.
std::string Tail(int variant) {
  if (variant == 0) return "an";
  return std::string(1, static_cast<char>('b' + variant % 20)) + static_cast<char>('b' + variant / 20 % 20);
}

struct Row {
  const char* name;
  bool foldCase;
  // Gleaner's text and grep's (empty: no grep form), for one variant.
  std::function<std::string(int)> gleaner;
  std::function<std::string(int)> grep;
};

// Every text has exactly 4096 characters and groups.
std::vector<Row> Rows() {
  return {
      {"4094 x 'a-' + 2", true, [](int v) { return Repeat("a-", 4094) + Tail(v); },
       [](int v) { return Repeat("a?", 4094) + Tail(v); }},
      {"4094 x 'a*' + 2", true, [](int v) { return Repeat("a*", 4094) + Tail(v); },
       [](int v) { return Repeat("a*", 4094) + Tail(v); }},
      {"256 x '[a-z]-', 'a-'", false,
       [](int v) { return Repeat("[a-z]-", 256) + Repeat("a-", 3838) + Tail(v); },
       [](int v) { return Repeat("[a-z]?", 256) + Repeat("a?", 3838) + Tail(v); }},
      {"256 x '.', 'a'", false, [](int v) { return Repeat(".", 256) + Repeat("a", 3838) + Tail(v); },
       [](int v) { return Repeat(".", 256) + Repeat("a", 3838) + Tail(v); }},
      {"254 x '.-' + 2", false, [](int v) { return Repeat(".-", 254) + Tail(v); },
       [](int v) { return Repeat(".?", 254) + Tail(v); }},
      {"256 x '[^a]' -i, 'é-'", true,
       [](int v) { return Repeat("[^a]", 256) + Repeat("\xC3\xA9-", 3838) + Tail(v); },
       [](int v) { return Repeat("[^a]", 256) + Repeat("\xC3\xA9?", 3838) + Tail(v); }},
      {"1024 x 'a-a-a-a-|'", true,
       [](int v) {
         std::string out;
         for (int k = 0; k < 1023; ++k) out += "a-a-a-a-|";
         return out + "a-a-" + Tail(v);
       },
       [](int v) {
         std::string out;
         for (int k = 0; k < 1023; ++k) out += "a?a?a?a?|";
         return out + "a?a?" + Tail(v);
       }},
      {"16 '&' of 256 'a-'", true,
       [](int v) {
         std::string out;
         for (int k = 0; k < 16; ++k) out += (k ? "&" : "") + Repeat("a-", 254) + Tail(v == 0 ? 0 : 16 * v + k);
         return out;
       },
       nullptr},
  };
}

// A source-like text: short lines of words, many 'a's, a few long lines.
std::string WriteText(const std::string& path, size_t bytes) {
  static const char* const kWords[] = {"static", "int", "banana", "data", "alpha", "value", "aaaa",
                                       "return", "{", "}", "(a)", "x86_64", "kobj", "é", "naïve"};
  std::string text;
  text.reserve(bytes + 4096);
  unsigned seed = 12345;
  while (text.size() < bytes) {
    seed = seed * 1103515245 + 12345;
    const int words = (seed >> 16) % 400 == 0 ? 2000 : 2 + (seed >> 16) % 14;
    for (int k = 0; k < words; ++k) {
      seed = seed * 1103515245 + 12345;
      if (k) text += ' ';
      text += kWords[(seed >> 16) % (sizeof kWords / sizeof *kWords)];
    }
    text += '\n';
  }
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (out == nullptr || std::fwrite(text.data(), 1, text.size(), out) != text.size() || std::fclose(out) != 0) {
    std::perror(path.c_str());
    std::exit(3);
  }
  return path;
}

// Median seconds of compiling RUNS variants, each in a fresh FileSearch.
std::optional<double> CompileSeconds(const Row& row, int runs) {
  std::vector<double> times;
  for (int v = 0; v < runs; ++v) {
    const std::string text = row.gleaner(v);
    gleaner::rx::FileSearch search;
    std::string error;
    const auto start = Clock::now();
    const bool ok = search.Compile(text, row.foldCase ? kRGrepIgnoreCase : kRGrepCaseSensitive, &error);
    times.push_back(Seconds(Clock::now() - start));
    if (!ok) {
      std::fprintf(stderr, "%s refused: %s\n", row.name, error.c_str());
      return std::nullopt;
    }
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

struct Count {
  double seconds = 0;
  int64_t lines = -1;
};

Count SearchSeconds(const Row& row, const std::string& path) {
  gleaner::rx::FileSearch search;
  search.Compile(row.gleaner(0), row.foldCase ? kRGrepIgnoreCase : kRGrepCaseSensitive);
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {};
  const auto start = Clock::now();
  const int64_t lines = search.CountMatchingLines(fd);
  const double seconds = Seconds(Clock::now() - start);
  ::close(fd);
  return {seconds, lines};
}

// grep -E -c PATTERN PATH, stopped after TIMEOUT seconds (then nullopt).
std::optional<Count> GrepSeconds(const std::string& pattern, bool foldCase, const std::string& path,
                                 double timeout) {
  int pipeFd[2];
  if (::pipe(pipeFd) != 0) return std::nullopt;
  const auto start = Clock::now();
  const pid_t child = ::fork();
  if (child == 0) {
    ::dup2(pipeFd[1], 1);
    ::close(pipeFd[0]);
    ::close(pipeFd[1]);
    if (foldCase) {
      ::execlp("grep", "grep", "-E", "-c", "-i", "-e", pattern.c_str(), path.c_str(), nullptr);
    } else {
      ::execlp("grep", "grep", "-E", "-c", "-e", pattern.c_str(), path.c_str(), nullptr);
    }
    ::_exit(127);
  }
  ::close(pipeFd[1]);
  int status = 0;
  bool done = false;
  while (!done && Seconds(Clock::now() - start) < timeout) {
    done = ::waitpid(child, &status, WNOHANG) == child;
    if (!done) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  const double seconds = Seconds(Clock::now() - start);
  if (!done) {
    ::kill(child, SIGKILL);
    ::waitpid(child, &status, 0);
    ::close(pipeFd[0]);
    return std::nullopt;
  }
  char out[64] = {};
  const ssize_t n = ::read(pipeFd[0], out, sizeof out - 1);
  ::close(pipeFd[0]);
  return Count{seconds, n > 0 ? std::atoll(out) : -1};
}

}  // namespace

int main(int argc, char** argv) {
  std::setlocale(LC_ALL, "");
  size_t mb = 8;
  int runs = 5;
  double grepTimeout = 30;
  for (int k = 1; k + 1 < argc; k += 2) {
    const std::string flag = argv[k];
    if (flag == "--mb") mb = std::max(1, std::atoi(argv[k + 1]));
    else if (flag == "--runs") runs = std::max(1, std::atoi(argv[k + 1]));
    else if (flag == "--grep-timeout") grepTimeout = std::atof(argv[k + 1]);
    else {
      std::fprintf(stderr, "usage: gleaner-pattern-cost [--mb N] [--runs N] [--grep-timeout S]\n");
      return 1;
    }
  }
  if (argc % 2 == 0) {
    std::fprintf(stderr, "usage: gleaner-pattern-cost [--mb N] [--runs N] [--grep-timeout S]\n");
    return 1;
  }

  std::string folder = (std::filesystem::temp_directory_path() / "gleaner-pattern-cost-XXXXXX").string();
  if (::mkdtemp(folder.data()) == nullptr) {
    std::perror("mkdtemp");
    return 3;
  }
  const std::string small = WriteText(folder + "/small.txt", mb << 20);
  const std::string large = WriteText(folder + "/large.txt", (4 * mb) << 20);

  std::printf("%-24s %10s %10s %10s %7s %10s %10s  %s\n", "search text", "compile", "N MB", "4N MB", "ratio",
              "grep 4N", "count", "grep count");
  for (const Row& row : Rows()) {
    const std::optional<double> compile = CompileSeconds(row, runs);
    if (!compile) continue;
    const Count a = SearchSeconds(row, small);
    const Count b = SearchSeconds(row, large);
    std::string grepTime = "-", grepCount = "-";
    if (row.grep) {
      const std::optional<Count> g = GrepSeconds(row.grep(0), row.foldCase, large, grepTimeout);
      if (g) {
        grepTime = std::to_string(g->seconds).substr(0, 6) + "s";
        grepCount = std::to_string(g->lines);
      } else {
        char text[32];
        std::snprintf(text, sizeof text, ">%.0fs", grepTimeout);
        grepTime = text;
      }
    }
    std::printf("%-24s %9.1fms %9.3fs %9.3fs %7.2f %10s %10lld  %s\n", row.name, *compile * 1000, a.seconds,
                b.seconds, b.seconds / std::max(a.seconds, 1e-9), grepTime.c_str(),
                static_cast<long long>(b.lines), grepCount.c_str());
    std::fflush(stdout);
  }
  std::printf("(N = %zu MB; compile: median of %d texts new to the cache)\n", mb, runs);
  gleaner::bench::PrintPeakMemory();
  std::filesystem::remove_all(folder);
  return 0;
}
