// What the archive extractor is set to for a search run's archives, as a
// plain value: the password tried on encrypted members and the most bytes
// one archive may unpack to. Made by ExtractSetupOf (run_setup.h); the
// extractor's front applies it to each archive with the archive's path and
// its extraction folder (Configure, platform/extract/unpack_archive.h).
//
// Contract: one archive may unpack to kArchiveUnpackCap bytes, or to less
// when the run's cap allows less: MaxExtractBytes(ALLOWANCE) is the smaller
// of the two, ALLOWANCE being what the copies kept from the run's earlier
// archives leave of the run's cap (SearchRun::UnpackAllowance).
//
// Failure: none. Header-only, so the extractor's layer needs no link to core.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>

namespace gleaner {

// Half the run's cap (kRunUnpackCap): the run may keep the matching copies
// of one large archive while it unpacks the next.
inline constexpr uint64_t kArchiveUnpackCap = uint64_t{4} << 30;

struct ExtractSetup {
  std::string password;  // empty: none

  uint64_t MaxExtractBytes(uint64_t allowance) const { return std::min(kArchiveUnpackCap, allowance); }
};

}  // namespace gleaner
