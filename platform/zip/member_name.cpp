#include "platform/zip/member_name.h"

namespace gleaner {

std::optional<std::string> SafeMemberFileName(std::string_view storedName) {
  const size_t cut = storedName.find_last_of("/\\");
  const std::string_view last =
      cut == std::string_view::npos ? storedName : storedName.substr(cut + 1);
  if (last.empty() || last == "." || last == "..") return std::nullopt;
  return std::string(last);
}

}  // namespace gleaner
