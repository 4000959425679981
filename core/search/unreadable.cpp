#include "core/search/unreadable.h"

#include <cerrno>
#include <system_error>

namespace gleaner {

std::string UnreadableReason(int error) {
  switch (error) {
    case EACCES:
    case EPERM:
      return "No permission to read it";
    case ENOENT:
    case ENOTDIR:
      return "It was gone before it could be read";
    case EIO:
      return "An input/output error";
    default:
      // std::system_category's message, unlike strerror, is safe on any thread.
      return std::system_category().message(error);
  }
}

}  // namespace gleaner
