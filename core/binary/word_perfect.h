// A WordPerfect document, told by its first four bytes FF "WPC": its bytes
// 0x80 and 0xCF are blanks wherever its text is searched, listed or shown,
// so that the words they separate are found as words.
//
// Failure: none. Window-free, no state.
#pragma once

#include <cstddef>
#include <string_view>

namespace gleaner {

bool IsWordPerfect(std::string_view firstBytes);

// Makes the bytes 0x80 and 0xCF of BYTES blanks, in place.
void BlankWordPerfectMarks(char* bytes, size_t length);

}  // namespace gleaner
