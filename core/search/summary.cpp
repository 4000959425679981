// Composition of the summary line.
#include "core/search/summary.h"

#include <charconv>
#include <cmath>

namespace gleaner {

std::string OneDecimal(double seconds, char decimalSeparator) {
  // Infinity and NaN would otherwise be printed as words.
  if (!std::isfinite(seconds)) seconds = 0;
  char buffer[64];
  // to_chars never consults the C locale, so the separator is ours to place.
  const auto [end, error] =
      std::to_chars(buffer, buffer + sizeof buffer, seconds, std::chars_format::fixed, 1);
  // A number too long for the buffer makes to_chars fail, and the text falls back to "0.0".
  std::string text = error == std::errc() ? std::string(buffer, end) : std::string("0.0");
  if (const size_t dot = text.find('.'); dot != std::string::npos) text[dot] = decimalSeparator;
  return text;
}

// With 1, 1, 20, not canceled, 1.26 seconds and '.', the line reads " Found 1 match in 1 file of
// 20 searched - elapsed time 1.3 seconds".
std::string SummaryLine(int32_t totalMatches, int32_t filesMatched, int32_t filesSearched,
                        bool canceled, double elapsedSeconds, char decimalSeparator,
                        const std::string& skipped) {
  std::string line = " Found " + std::to_string(totalMatches);
  line += totalMatches == 1 ? " match" : " matches";
  line += " in " + std::to_string(filesMatched);
  line += filesMatched == 1 ? " file" : " files";
  line += " of " + std::to_string(filesSearched) + " searched";
  // Added without a separator, because SkippedPhrase brings its own leading blank or is empty.
  line += skipped;
  if (canceled) {
    line += " - search canceled";
  } else {
    line += " - elapsed time " + OneDecimal(elapsedSeconds, decimalSeparator) + " seconds";
  }
  return line;
}

}  // namespace gleaner
