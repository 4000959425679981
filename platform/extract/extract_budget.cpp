/*
 * Keeps one falling count of writable bytes, compared before each subtraction so that it never
 * wraps.
 */
#include "platform/extract/extract_budget.h"

#include <algorithm>

namespace gleaner {

uint64_t ExtractBudget::Reserve(uint64_t fileSystemBytes) {
  constexpr uint64_t kReserve = uint64_t{64} << 20;
  // A 1 GiB file system reserves about 51 MiB (a twentieth); from 1280 MiB up the reserve is 64
  // MiB.
  return std::min(kReserve, fileSystemBytes / 20);
}

namespace {

uint64_t Usable(uint64_t freeBytes, uint64_t fileSystemBytes) {
  const uint64_t reserve = ExtractBudget::Reserve(fileSystemBytes);
  return freeBytes > reserve ? freeBytes - reserve : 0;
}

}  // namespace

ExtractBudget::ExtractBudget(uint64_t cap, uint64_t freeBytes, uint64_t fileSystemBytes)
    : remaining_(std::min(cap, Usable(freeBytes, fileSystemBytes))) {}

void ExtractBudget::Limit(uint64_t freeBytes, uint64_t fileSystemBytes) {
  // Taking the minimum means space freed later never raises the budget again.
  remaining_ = std::min(remaining_, Usable(freeBytes, fileSystemBytes));
}

bool ExtractBudget::Take(uint64_t bytes) {
  if (!Fits(bytes)) return false;
  remaining_ -= bytes;
  return true;
}

}  // namespace gleaner
