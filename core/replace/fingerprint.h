// What a file was when a Replace looked at it, so that a change made to it
// since, by anyone, is seen before anything is written over it.
//
// Contract: the device, the inode, the size, the modification and change
// times in nanoseconds (from fstat) and a SHA-256 of the bytes. Two
// fingerprints are the same file unchanged only when every part agrees;
// SameStat compares the parts fstat gives alone, for a look again without
// reading the file. Sha256Hex is the lower-case hex of BYTES' SHA-256.
//
// Failure: none. Pure functions over what the caller read.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace gleaner {

struct Fingerprint {
  dev_t device = 0;
  ino_t inode = 0;
  int64_t size = -1;
  int64_t mtimeNs = 0;
  int64_t ctimeNs = 0;
  std::string sha256;
  bool operator==(const Fingerprint&) const = default;
};

Fingerprint FingerprintOf(const struct stat& st, std::string_view bytes);
bool SameStat(const Fingerprint& print, const struct stat& st);
std::string Sha256Hex(std::string_view bytes);

}  // namespace gleaner
