// Turns a member's stored name into the file name it is unpacked under.
//
// Contract: SafeMemberFileName cuts the name to what follows its last '/'
// or '\', so inner folders are dropped and the result never holds a path
// separator. Empty results, "." and ".." give std::nullopt: such members are
// not written.
//
// Flattening makes names collide ("a/x.txt", "b/x.txt", "c/X.TXT", or the
// same name twice), and a later member must not replace an earlier one:
// NumberedMemberName gives the N-th member of a name "x (N).txt" (the
// number before the extension; "notes (N)" without one), cut short at a
// character boundary so it still fits one path component. NameKey is what
// two names must share to collide: their bytes with ASCII letters folded,
// since a name is also looked for again with a mask that ignores case.
// Failure: none beyond std::nullopt.
// Thread safety: pure functions.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace gleaner {

std::optional<std::string> SafeMemberFileName(std::string_view storedName);

std::string NumberedMemberName(const std::string& name, unsigned n, size_t maxBytes = 255);

std::string NameKey(std::string_view name);

}  // namespace gleaner
