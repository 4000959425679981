// What the program and its PDF reader process (module/pdf_reader.cpp) say
// to each other over one stream socket: poppler runs only in that process,
// so a crash or a hang inside it ends one document's reading, never the
// program.
//
// Contract: the program asks, the reader answers, one request at a time.
//   Open:  'O', u32 length, the path's bytes      -> i32: the page count, or
//          kCannotOpen, or kLocked
//   Page:  'P', i32 index                         -> u32 length, the page's
//          text in UTF-8 and reading layout (empty for a page that cannot
//          be made)
//   Close: 'C' (the open document is let go)      -> no answer
// Numbers are in the machine's own order: both ends are the same build. The
// reader ends when the program's end of the socket closes, even in the
// middle of a page.
// Failure: ReadAll and WriteAll give false when the other end has gone (or
// on any error but EINTR); WriteAll never raises SIGPIPE.
#pragma once

#include <cstddef>
#include <cstdint>

namespace gleaner::pdfwire {

inline constexpr char kOpen = 'O';
inline constexpr char kPage = 'P';
inline constexpr char kClose = 'C';

inline constexpr int32_t kCannotOpen = -1;
inline constexpr int32_t kLocked = -2;

// The reader process's file name, found where the program's modules are
// (module_loader.h).
inline constexpr const char* kReaderProgram = "gleaner-pdf-reader";

bool ReadAll(int fd, void* data, size_t size);
bool WriteAll(int fd, const void* data, size_t size);

}  // namespace gleaner::pdfwire
