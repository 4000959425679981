// How many documents a search reads at once, and the gate that holds the
// rest back: as many as the memory the process may still take holds
// readings of kReadingBytes (what one reading may take: the XML reader's
// bounds, xml_package.h, or a PDF reader process), whatever the CPUs.
//
// Contract: ReadingsAtOnce gives ROOM / kReadingBytes, at least 1, and no
// bound (0) when the room is unknown. A gate of 0 never waits; otherwise
// Pass waits while COUNT readings are under way and lets one more in for as
// long as it lives.
// Failure: none.
// Thread safety: a gate is shared by every searching thread of a run.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>

namespace gleaner {

inline constexpr uint64_t kReadingBytes = uint64_t{64} << 20;

unsigned ReadingsAtOnce(std::optional<uint64_t> room);

class ReadingGate {
 public:
  explicit ReadingGate(unsigned count) : count_(count) {}

  class Pass {
   public:
    explicit Pass(ReadingGate& gate);
    ~Pass();
    Pass(const Pass&) = delete;
    Pass& operator=(const Pass&) = delete;

   private:
    ReadingGate& gate_;
  };

 private:
  const unsigned count_;
  std::mutex mutex_;
  std::condition_variable freed_;
  unsigned inside_ = 0;
};

}  // namespace gleaner
