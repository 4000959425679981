// What every back end tells of a member it is to unpack.
//
// Contract: the values are what the archive claims (a name as stored, a
// size only when the format declares one); the writer (extract_run.h)
// counts what it actually reads against them.
// Failure: none; plain data.
// Thread safety: plain data.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>

namespace gleaner {

struct MemberFacts {
  std::string name;
  bool sizeKnown = true;
  uint64_t size = 0;
  bool encrypted = false;
  bool hasModified = false;
  time_t modified = 0;
};

}  // namespace gleaner
