// How a file name picked from a folder listing goes into the file
// specification so that the mask it becomes still finds that file.
//
// Contract: MaskForListedName returns NAME (bytes as on disk) unchanged
// when it can stand as a mask of its own. Otherwise each character that the
// specification would lose is replaced by '?', the one-character wildcard:
// a comma (it would split the name into two masks), a blank or control
// character at either end (masks are trimmed of them), and a character the
// locale's code set cannot carry through the text field unchanged. A
// character is what the file-name matcher takes for one: a whole UTF-8
// sequence when one starts there, otherwise one byte.
//
// Failure: none. Thread safety: a pure function of NAME and the locale.
#pragma once

#include <string>
#include <string_view>

namespace gleaner {

std::string MaskForListedName(std::string_view name);

}  // namespace gleaner
