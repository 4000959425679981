// The plain-words texts the extractor hands to OnMessage.
//
// Contract: every text names the archive, after the word its back end
// calls it by (kZipKind, kArchiveKind), and the member when there is one,
// so a message box can stand on its own.
// Failure: none.
// Thread safety: pure functions.
#pragma once

#include <string>
#include <string_view>

namespace gleaner {

// ZIP archives, read through libzip.
inline constexpr std::string_view kZipKind = "Zip file";
// The other archives, read through libarchive.
inline constexpr std::string_view kArchiveKind = "Archive";

std::string ArchiveMessage(std::string_view kind, const std::string& archive, const std::string& what);
std::string MemberMessage(std::string_view kind, const std::string& archive, const std::string& member,
                          const std::string& what);

}  // namespace gleaner
