/*
 * Loops until exactly SIZE bytes have crossed, since a stream socket may move fewer in one call.
 */
#include "platform/documents/pdf_wire.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace gleaner::pdfwire {

bool ReadAll(int fd, void* data, size_t size) {
  char* at = static_cast<char*>(data);
  while (size > 0) {
    const ssize_t got = read(fd, at, size);
    if (got < 0 && errno == EINTR) continue;
    // Zero is the end of the stream, so a number cut off after 2 of its 4 bytes gives false too.
    if (got <= 0) return false;
    at += got;
    size -= static_cast<size_t>(got);
  }
  return true;
}

bool WriteAll(int fd, const void* data, size_t size) {
  const char* at = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t put = send(fd, at, size, MSG_NOSIGNAL);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    at += put;
    size -= static_cast<size_t>(put);
  }
  return true;
}

}  // namespace gleaner::pdfwire
