// Default values of the settings that have no registry value of their own.
#pragma once

namespace gleaner {

// The password handed to the zip extractor before every extraction; a
// setting, so that a user can change it without a new build.
inline constexpr const char* kDefaultExtractPassword = "qvkzmtrwplhdsn";

}  // namespace gleaner
