// What the extractor front (zipmaster.h) hands a back end for one
// extraction, and the one way a back end talks back.
//
// Contract: ExtractJob is a copy of the front's settings, fixed for the
// run. A back end reports every message through ExtractListener::Report,
// asks Stopping before every member and every block, calls Progress after
// every chunk written and MemberWritten after every member, and returns the
// number of members written; it never sees the front itself.
// Failure: a back end reports its failures and returns; it throws nothing.
// Thread safety: a job and its listener serve one extraction on one thread.
#pragma once

#include <cstdint>
#include <string>

#include "core/search/member_sink.h"

namespace gleaner {

struct ExtractJob {
  std::string archive;
  std::string folder;
  std::string password;  // empty for none
  bool replace = true;   // a member replaces a file of its name already there
  uint64_t maxBytes = 0;
  uint64_t maxMembers = 0;
  // Set: members are searched as they are unpacked (member_sink.h).
  MemberSink* sink = nullptr;
};

class ExtractListener {
 public:
  // ErrCode 0 is informative; any other ends the run (extract_codes.h).
  virtual void Report(int errCode, const std::string& message) = 0;
  // True once the run is to end without a further message.
  virtual bool Stopping() = 0;
  virtual void Progress() = 0;
  // A member now stands in the folder under its name.
  virtual void MemberWritten() {}

 protected:
  ~ExtractListener() = default;
};

// A back end: unpacks JOB, telling LISTENER; returns the members written.
using ExtractBackEnd = int (*)(const ExtractJob& job, ExtractListener& listener);

}  // namespace gleaner
