// Why a file met by a run could not be read, in words for the list of files
// not searched: the system's own text for the error, with the cases people
// meet most said plainly (no permission, the file gone since it was listed,
// the disk failing).
//
// Failure: none; an unknown code gives the system's text for it. Thread-safe.
#pragma once

#include <string>
#include <vector>

namespace gleaner {

std::string UnreadableReason(int error);

struct NotSearchedFile {
  std::string path;
  std::string reason;
  friend bool operator==(const NotSearchedFile&, const NotSearchedFile&) = default;
};

}  // namespace gleaner
