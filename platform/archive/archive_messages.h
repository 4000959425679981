// The plain-words texts the archive extractor hands to OnMessage.
//
// Contract: every text names the archive, and the member when there is
// one, so a message box can stand on its own.
// Failure: none.
// Thread safety: pure functions.
#pragma once

#include <string>

namespace gleaner {

std::string ArchiveText(const std::string& archive, const std::string& what);
std::string ArchiveMemberText(const std::string& archive, const std::string& member,
                              const std::string& what);

}  // namespace gleaner
