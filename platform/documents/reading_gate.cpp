/*
 * A counting gate: the mutex guards the number inside, and a leaving Pass wakes one waiter.
 */
#include "platform/documents/reading_gate.h"

#include <algorithm>

namespace gleaner {

unsigned ReadingsAtOnce(std::optional<uint64_t> room) {
  if (!room) return 0;
  // 200 MiB of room gives 3; 10 MiB gives 0, raised to 1 because 0 would mean no bound.
  return static_cast<unsigned>(std::clamp<uint64_t>(*room / kReadingBytes, 1, 1u << 20));
}

ReadingGate::Pass::Pass(ReadingGate& gate) : gate_(gate) {
  if (gate_.count_ == 0) return;
  std::unique_lock<std::mutex> lock(gate_.mutex_);
  gate_.freed_.wait(lock, [&] { return gate_.inside_ < gate_.count_; });
  ++gate_.inside_;
}

ReadingGate::Pass::~Pass() {
  if (gate_.count_ == 0) return;
  {
    std::lock_guard<std::mutex> lock(gate_.mutex_);
    --gate_.inside_;
  }
  gate_.freed_.notify_one();
}

}  // namespace gleaner
