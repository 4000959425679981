/*
 * Picks the code set for patterns and texts: a forced value held in one process-wide atomic wins,
 * otherwise the locale's code set is asked anew on each call.
 */
#include "regex/encoding.h"

#include <langinfo.h>
#include <strings.h>

#include <atomic>

#include "regex/ygrep.h"

namespace gleaner::rx {
namespace {

std::atomic<RGrepEncoding> g_override{RGrepEncoding::FromLocale};

// The comparison ignores case, and a null or unlisted name counts as not UTF-8, which leads to
// Latin-1.
bool LocaleIsUtf8() {
  const char* codeset = nl_langinfo(CODESET);
  return codeset != nullptr &&
         (strcasecmp(codeset, "UTF-8") == 0 || strcasecmp(codeset, "UTF8") == 0);
}

}  // namespace

Encoding ResolvedEncoding() {
  switch (g_override.load(std::memory_order_relaxed)) {
    case RGrepEncoding::Utf8:
      return Encoding::Utf8;
    case RGrepEncoding::Latin1:
      return Encoding::Latin1;
    case RGrepEncoding::FromLocale:
      break;
  }
  return LocaleIsUtf8() ? Encoding::Utf8 : Encoding::Latin1;
}

}  // namespace gleaner::rx

void SetRGrepEncoding(RGrepEncoding encoding) {
  gleaner::rx::g_override.store(encoding, std::memory_order_relaxed);
}
