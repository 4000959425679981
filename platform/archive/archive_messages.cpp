/*
 * Builds one-sentence messages that quote the archive, and the member if given, around the
 * caller's words, which must come without a closing full stop.
 */
#include "platform/archive/archive_messages.h"

namespace gleaner {

std::string ArchiveText(const std::string& archive, const std::string& what) {
  return "Archive \"" + archive + "\": " + what + ".";
}

std::string ArchiveMemberText(const std::string& archive, const std::string& member,
                              const std::string& what) {
  return "Archive \"" + archive + "\", member \"" + member + "\": " + what + ".";
}

}  // namespace gleaner
