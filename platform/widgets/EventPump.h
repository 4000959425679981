// Lets a window's events through during a long loop on its own thread, at
// most once per interval: a run asks at every file, and processing the
// events each time (a poll of the display connection even when nothing
// waits) held up the run thread, on which every searching thread waits: a
// search of a source tree through the window took 0.24 s where it now takes
// 0.185 s. Two milliseconds between looks are well below what a user can
// see or feel.
//
// Contract: Pump() processes pending events when the interval has passed
// since it last did (and on its first call); otherwise it returns at once.
// Now() processes them whatever the interval.
// Thread safety: the window's thread only.
#pragma once

#include <chrono>

namespace gleaner {

class EventPump {
 public:
  static constexpr std::chrono::microseconds kInterval{2000};

  void Pump();
  void Now();

 private:
  std::chrono::steady_clock::time_point next_{};
};

}  // namespace gleaner
