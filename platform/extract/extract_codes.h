// The error codes the extractor reports through OnMessage, whichever back
// end read the archive.
//
// Contract: 0 is informative (a member skipped or kept, nothing went wrong);
// every other value is an error that ended the extraction. The values are
// stable so that callers may branch on them.
// Failure: none; these are constants.
// Thread safety: constants only.
#pragma once

namespace gleaner::zipcode {

inline constexpr int kInfo = 0;
// The archive file is missing or unreadable.
inline constexpr int kCannotOpen = 1;
// Not an archive of its kind, truncated, inconsistent, or its data do not
// unpack to what its headers say.
inline constexpr int kCorrupt = 2;
// An encrypted member with no password or the wrong one.
inline constexpr int kWrongPassword = 3;
// A member's data inflated completely but its checksum does not match.
inline constexpr int kCrc = 4;
// The archive would unpack to more bytes, or more members, than allowed.
inline constexpr int kTooLarge = 5;
// A member could not be written into the extraction folder.
inline constexpr int kWriteFailed = 6;
// The extraction folder could not be opened.
inline constexpr int kCannotOpenFolder = 7;
// A compression or encryption method this build cannot read.
inline constexpr int kUnsupported = 8;

}  // namespace gleaner::zipcode
