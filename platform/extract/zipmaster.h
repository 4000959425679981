// The extractor Gleaner unpacks archives with: one front over two back ends,
// libzip for ZIP (zip/) and libarchive for the other archives (libarchive/;
// its header says where they differ), both held to the rules below and
// handed the settings as an ExtractJob (extract_job.h) when a run starts;
// unpack_archive.h picks the back end by content.
//
// Set ZipFilename, ExtrBaseDir and Password, then call Extract: every file
// member is written straight into ExtrBaseDir under the last component of
// its name (inner folders are dropped), replacing a file of that name when
// ExtrOptions holds ExtrOverWrite; without it the existing file is kept and
// a code-0 message says so. A member whose flattened name an earlier member
// of the same archive took (letter case aside; a name stored twice too) is
// written as "x (2).txt", "x (3).txt" ..., with a code-0 message, so every
// member is kept. Folder members are passed over. Archives are outside
// input, so:
//   - nothing is ever written outside ExtrBaseDir: a name is cut to what
//     follows its last '/' or '\'; an empty name, "." and ".." are skipped
//     (code 0); ExtrBaseDir itself must not be a link;
//   - a member is never written through what already stands at its name: it
//     is written under a private name and renamed over that entry, so a link
//     there is replaced, not followed; a folder there is never removed (the
//     member fails). Link members are not created at all (code 0): a link
//     would let a later reader reach outside the folder;
//   - bytes are counted as they are inflated, never trusted from headers: an
//     archive that would exceed the free space of the target (less a
//     reserve; asked again before every member) or MaxExtractBytes, that
//     holds more than MaxMembers entries, whose members claim more
//     compressed bytes than the file holds (as overlapping members do), or
//     a member inflating to another size than it declares, is refused;
//   - a wrong password, a truncated or corrupt archive, a CRC error: an
//     error; a partly written member never appears under its name.
// The first error ends the extraction; members written before it stay in
// ExtrBaseDir, to be searched (the error's message then says after which
// member the rest was not) and deleted with the folder. An encrypted member
// with no Password set is passed over (code 0), so the rest is searched. Codes are listed in
// extract_codes.h; every message names the archive and, if any, the member.
// OnProgress is called while a member is written, after every chunk of at
// most 64 KiB, so a caller can keep its window live through a big member.
// Cancel, from inside OnMessage or OnProgress or elsewhere on the same
// thread, ends the extraction under way without a message (the member being
// written is removed); it has no effect before Extract starts. Extract must
// not be called from inside OnMessage or OnProgress.
//
// Thread safety: one object per thread; distinct objects are independent.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <set>
#include <string>

#include "core/setup/extract_setup.h"
#include "platform/extract/extract_job.h"

namespace gleaner {

enum class ExtrOption { ExtrOverWrite };

class TZipMaster {
 public:
  std::string ZipFilename;
  std::string ExtrBaseDir;
  // Tried on encrypted members; empty for none.
  std::string Password;
  std::set<ExtrOption> ExtrOptions{ExtrOption::ExtrOverWrite};
  static constexpr uint64_t kDefaultMaxExtractBytes = kArchiveUnpackCap;
  // Upper bound of the bytes one archive may unpack to.
  uint64_t MaxExtractBytes = kDefaultMaxExtractBytes;
  // Upper bound of the entries (folders included) one archive may hold.
  uint64_t MaxMembers = 100000;
  // Called with (ErrCode, Message); ErrCode 0 is informative.
  std::function<void(int errCode, const std::string& message)> OnMessage;
  // Called after every chunk written; may call Cancel.
  std::function<void()> OnProgress;
  // Asked before every member and every block of every extractor, at most
  // once every 20 ms: true ends the extraction as Cancel does. The caller
  // lets its window take its events here, so a Stop pressed during an
  // archive of many small members or one huge member is seen at once, not
  // once the archive is unpacked.
  std::function<bool()> StopAsked;
  // Set: each member is searched as it is unpacked, from memory where it
  // fits, and written to ExtrBaseDir only when the sink asks for its copy
  // (core/search/member_sink.h). Not owned.
  MemberSink* Sink = nullptr;

  // Unpacks ZipFilename, a ZIP archive, into ExtrBaseDir. Returns the
  // number of members written; errors go through OnMessage and are counted
  // in ErrorCount.
  int Extract();
  // Extract through BACKEND, with these settings, hooks and cancel flag.
  int ExtractWith(ExtractBackEnd backEnd);
  // Ends the extraction under way (the current member is removed).
  void Cancel() { cancelled_ = true; }
  // Errors reported by the last Extract.
  int ErrorCount() const { return errorCount_; }
  // Members written so far by the extraction under way or the last one;
  // those written before an error stay to be searched.
  int MembersWritten() const { return membersWritten_; }

 private:
  // The back end's view of this master for one run.
  class Listener;

  bool cancelled_ = false;
  std::chrono::steady_clock::time_point lastAsked_{};
  int errorCount_ = 0;
  int membersWritten_ = 0;
};

}  // namespace gleaner
