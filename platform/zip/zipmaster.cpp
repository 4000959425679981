/*
 * Resets the state of the previous run, hands the work to a ZipExtraction, and serves its messages
 * and stop queries.
 */
#include "platform/zip/zipmaster.h"

#include "platform/zip/zip_extraction.h"

namespace gleaner {

int TZipMaster::Extract() {
  cancelled_ = false;
  errorCount_ = 0;
  lastAsked_ = {};
  ZipExtraction run(*this);
  return run.Run();
}

bool TZipMaster::Stopping() {
  constexpr auto kAskEvery = std::chrono::milliseconds(20);
  if (cancelled_ || !StopAsked) return cancelled_;
  const auto now = std::chrono::steady_clock::now();
  // Within 20 ms of the last question the answer is no without asking; a recorded stop has already
  // returned above.
  if (now - lastAsked_ < kAskEvery) return false;
  lastAsked_ = now;
  if (StopAsked()) cancelled_ = true;
  return cancelled_;
}

void TZipMaster::Report(int errCode, const std::string& message) {
  if (errCode != 0) ++errorCount_;
  if (OnMessage) OnMessage(errCode, message);
}

}  // namespace gleaner
