#include "platform/extract/extract_messages.h"

namespace gleaner {

std::string ArchiveMessage(std::string_view kind, const std::string& archive, const std::string& what) {
  return std::string(kind) + " \"" + archive + "\": " + what + ".";
}

std::string MemberMessage(std::string_view kind, const std::string& archive, const std::string& member,
                          const std::string& what) {
  return std::string(kind) + " \"" + archive + "\", member \"" + member + "\": " + what + ".";
}

}  // namespace gleaner
