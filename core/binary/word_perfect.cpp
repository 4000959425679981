/*
 * Recognises the format by its opening bytes and overwrites separator bytes in place, leaving the
 * length unchanged.
 */
#include "core/binary/word_perfect.h"

namespace gleaner {

bool IsWordPerfect(std::string_view firstBytes) {
  return firstBytes.size() >= 4 && firstBytes.substr(0, 4) == std::string_view("\xFFWPC", 4);
}

void BlankWordPerfectMarks(char* bytes, size_t length) {
  for (size_t i = 0; i < length; ++i) {
    // Plain char may be signed, and 0x80 would then compare as a negative number.
    const auto b = static_cast<unsigned char>(bytes[i]);
    if (b == 0x80 || b == 0xCF) bytes[i] = ' ';
  }
}

}  // namespace gleaner
