#include "platform/zip/zipmaster.h"

#include "platform/zip/zip_extraction.h"

namespace gleaner {

int TZipMaster::Extract() {
  cancelled_ = false;
  errorCount_ = 0;
  ZipExtraction run(*this);
  return run.Run();
}

void TZipMaster::Report(int errCode, const std::string& message) {
  if (errCode != 0) ++errorCount_;
  if (OnMessage) OnMessage(errCode, message);
}

}  // namespace gleaner
