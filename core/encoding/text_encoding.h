// Which encoding a file's text is in, told from its first bytes, and the
// names the program shows and stores for it.
//
// Contract: UnicodeByFirstBytes looks at the first look (up to 100 bytes)
// only. A byte-order mark decides first (UTF-32 before UTF-16, whose marks
// share their first two bytes). Without one, the bytes are UTF-32 or
// UTF-16 text when, read as code units of that form, none is a control
// character other than tab, LF, FF and CR (NUL included), none is a value
// no character has, and at least half the units have the zero bytes of a
// character below U+0100 (the NUL pattern ASCII text makes in these forms).
// Anything else gives nothing: the file is then text or binary by the
// first-look rule of the per-file search, exactly as without this unit.
//
// TextByFirstBlock decides between UTF-8 and the legacy code page for a
// file the first-look rule calls text: Legacy when the first block holds a
// byte sequence that is not UTF-8 before 64 valid sequences beyond ASCII
// (legacy text fails at almost its first such letter; a UTF-8 file with a
// stray byte further in stays UTF-8); a sequence cut by the block's end,
// when the file goes on, is taken as UTF-8. A file of pure ASCII is UTF-8.
//
// Failure: none; every input gives an answer. Pure functions.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace gleaner {

enum class TextEncoding { Utf8, Utf8Bom, Utf16Le, Utf16Be, Utf32Le, Utf32Be, Legacy };

std::optional<TextEncoding> UnicodeByFirstBytes(std::string_view firstBytes);
TextEncoding TextByFirstBlock(std::string_view firstBlock, bool wholeFile);

// The byte-order mark's length for ENCODING when FIRSTBYTES starts with
// it, else 0.
size_t ByteOrderMarkLength(TextEncoding encoding, std::string_view firstBytes);

// The name shown for a file in ENCODING ("UTF-16LE with BOM", or the legacy
// code page's name LEGACYNAME); empty for plain UTF-8, which the program
// reads as it always has and never labels.
std::string EncodingLabel(TextEncoding encoding, bool byteOrderMark, std::string_view legacyName);

}  // namespace gleaner
