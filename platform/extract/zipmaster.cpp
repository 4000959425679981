/*
 * Runs one extraction: ExtractWith resets the counters and the cancel flag, copies the public
 * settings into an ExtractJob and hands it to a back end together with a Listener. The Listener
 * carries messages and progress out to the hooks and keeps the counts and the cancel flag in the
 * master.
 */
#include "platform/extract/zipmaster.h"

#include "platform/extract/zip/zip_extraction.h"

namespace gleaner {

class TZipMaster::Listener final : public ExtractListener {
 public:
  explicit Listener(TZipMaster& master) : master_(master) {}

  void Report(int errCode, const std::string& message) override {
    if (errCode != 0) ++master_.errorCount_;
    if (master_.OnMessage) master_.OnMessage(errCode, message);
  }

  // True once Cancel was called, or StopAsked said so when last asked.
  bool Stopping() override {
    constexpr auto kAskEvery = std::chrono::milliseconds(20);
    if (master_.cancelled_ || !master_.StopAsked) return master_.cancelled_;
    const auto now = std::chrono::steady_clock::now();
    // Asked at 0, 5 and 20 ms, StopAsked runs at 0 and 20; the call at 5 answers false without it.
    if (now - master_.lastAsked_ < kAskEvery) return false;
    master_.lastAsked_ = now;
    // The flag stays set, so later calls return true without asking again.
    if (master_.StopAsked()) master_.cancelled_ = true;
    return master_.cancelled_;
  }

  void Progress() override {
    if (master_.OnProgress) master_.OnProgress();
  }

  void MemberWritten() override { ++master_.membersWritten_; }

 private:
  TZipMaster& master_;
};

int TZipMaster::Extract() { return ExtractWith(ExtractZip); }

int TZipMaster::ExtractWith(ExtractBackEnd backEnd) {
  cancelled_ = false;
  errorCount_ = 0;
  membersWritten_ = 0;
  lastAsked_ = {};
  ExtractJob job;
  job.archive = ZipFilename;
  job.folder = ExtrBaseDir;
  job.password = Password;
  job.replace = ExtrOptions.count(ExtrOption::ExtrOverWrite) != 0;
  job.maxBytes = MaxExtractBytes;
  job.maxMembers = MaxMembers;
  job.sink = Sink;
  Listener listener(*this);
  return backEnd(job, listener);
}

}  // namespace gleaner
