/*
 * Gathers text in a buffer, hands it to the sink once 64 KB is waiting and sends the rest on
 * destruction, so the sink must outlive the writer. Line breaks use up the same byte allowance as
 * text.
 */
#include "platform/documents/text_out.h"

#include <utility>

namespace gleaner {

namespace {
constexpr size_t kChunk = 64 * 1024;
}

TextOut::TextOut(const DocumentLimits& limits, const TextSink& sink)
    : sink_(sink),
      room_(limits.maxTextBytes),
      deadline_(std::chrono::steady_clock::now() + limits.timeBudget) {}

TextOut::~TextOut() { Flush(); }

void TextOut::Text(std::string_view utf8) {
  if (utf8.empty() || cut_) return;
  // With room for 4 bytes and "abcé" (5 bytes), byte 4 is the second half of "é", so keep drops to
  // 3 and "abc" is written.
  if (utf8.size() > room_) {
    // Cut on a character boundary so the file stays valid UTF-8.
    size_t keep = static_cast<size_t>(room_);
    while (keep > 0 && (static_cast<unsigned char>(utf8[keep]) & 0xC0) == 0x80) --keep;
    utf8 = utf8.substr(0, keep);
    cut_ = true;
  }
  buffer_.append(utf8);
  room_ -= utf8.size();
  for (char c : utf8) {
    if (c == '\n') {
      ++lines_;
      lineOpen_ = false;
    } else {
      lineOpen_ = true;
    }
  }
  if (buffer_.size() >= kChunk) Flush();
}

void TextOut::EndLine() {
  if (lineOpen_) Break();
}

void TextOut::Break() {
  if (cut_) return;
  // Text that fills the room exactly is not yet a cut; the break that no longer fits makes it one.
  if (room_ == 0) {
    cut_ = true;
    return;
  }
  Text("\n");
}

void TextOut::Flush() {
  if (buffer_.empty()) return;
  sink_(buffer_);
  buffer_.clear();
}

DocumentText Skipped(std::string reason) {
  DocumentText result;
  result.outcome = DocumentText::Outcome::Skipped;
  result.reason = std::move(reason);
  return result;
}

}  // namespace gleaner
