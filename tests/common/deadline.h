// A time bound on the test process, for tests of what must never hang: the
// process is ended by SIGALRM (the test fails, ctest names the signal) when
// the scope outlives SECONDS, instead of the suite waiting forever. It bounds
// a hang, it measures no speed: the limit is far beyond any normal run.
#pragma once

#include <unistd.h>

namespace gleaner::fixture {

class Deadline {
 public:
  explicit Deadline(unsigned seconds = 60) { alarm(seconds); }
  ~Deadline() { alarm(0); }
  Deadline(const Deadline&) = delete;
  Deadline& operator=(const Deadline&) = delete;
};

}  // namespace gleaner::fixture
