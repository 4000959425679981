/*
 * Builds the two message forms; WHAT must come without a closing full stop, because one is added
 * here.
 */
#include "platform/zip/zip_messages.h"

namespace gleaner {

std::string ArchiveMessage(const std::string& archive, const std::string& what) {
  return "Zip file \"" + archive + "\": " + what + ".";
}

std::string MemberMessage(const std::string& archive, const std::string& member,
                          const std::string& what) {
  return "Zip file \"" + archive + "\", member \"" + member + "\": " + what + ".";
}

}  // namespace gleaner
