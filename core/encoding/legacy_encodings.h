// The legacy 8-bit (and East Asian multi-byte) code pages a file that is
// neither UTF-8 nor UTF-16/32 may be read in, as the Preferences offer
// them and the settings file stores the choice.
//
// Contract: LegacyEncodingChoices lists the offered names, each one the
// system's converter knows; KnownLegacyEncoding gives the offered name that
// STORED names (ASCII case ignored), or the default for anything else, so a
// stored value never makes a converter the system lacks. Pure functions.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace gleaner {

inline constexpr std::string_view kDefaultLegacyEncoding = "Windows-1252";

const std::vector<std::string>& LegacyEncodingChoices();
std::string KnownLegacyEncoding(std::string_view stored);

}  // namespace gleaner
