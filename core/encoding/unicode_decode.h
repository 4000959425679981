// UTF-16 and UTF-32 (either byte order) turned into UTF-8, a block at a
// time, by our own code: the runs of ASCII-range units that make up most
// text are narrowed sixteen units at a time with SSE2 (the x86-64
// baseline), the rest a unit at a time; other machines take the portable
// path, which gives the same bytes.
//
// Contract: DecodeUnicode reads whole units from IN and writes UTF-8 to
// OUT, at most ROOM bytes (ROOM of at least kMinDecodeRoom always makes
// progress). A unit that is no character (a lone surrogate of UTF-16, a
// UTF-32 value above U+10FFFF or in the surrogate range) becomes U+FFFD and
// decoding goes on with the next unit, so no later text is lost; a
// surrogate pair becomes its one character. U+FEFF (a byte-order mark left
// inside the text, as files joined end to end hold) is dropped. When FINAL
// is false, the input goes on: a high surrogate or a part of a unit at
// IN's end is left unread for the next call; when FINAL is true, a part of
// a unit at the end becomes U+FFFD and everything is read.
//
// Failure: none; every input gives text. Pure, thread-safe.
#pragma once

#include <cstddef>
#include <string_view>

namespace gleaner {

enum class UnicodeForm { Utf16Le, Utf16Be, Utf32Le, Utf32Be };

struct DecodeStep {
  size_t read = 0;     // bytes of IN consumed
  size_t written = 0;  // bytes of OUT filled
};

// The room one character and one replacement take at most.
constexpr size_t kMinDecodeRoom = 8;

// VECTORS false takes the portable path on every machine (tests compare
// the two).
DecodeStep DecodeUnicode(UnicodeForm form, std::string_view in, bool final, char* out, size_t room,
                         bool vectors = true);

}  // namespace gleaner
