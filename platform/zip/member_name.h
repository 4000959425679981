// Turns a member's stored name into the file name it is unpacked under.
//
// Contract: the name is cut to what follows its last '/' or '\', so inner
// folders are dropped and the result never holds a path separator. Empty
// results, "." and ".." give std::nullopt: such members are not written.
// Failure: none beyond std::nullopt.
// Thread safety: a pure function.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace gleaner {

std::optional<std::string> SafeMemberFileName(std::string_view storedName);

}  // namespace gleaner
