// The capped writer every extractor hands its text to: it passes text to the
// sink until the cap, counts lines (a PDF's pages are told by line), and
// drops repeated line breaks' empty lines so table cells and paragraphs each
// make exactly one line.
//
// Contract: Full() turns true once the cap is met; text past it is dropped
// and cut() is set. OutOfTime() tells whether the deadline has passed.
// Thread safety: one per extraction.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/documents/document_text.h"

namespace gleaner {

class TextOut {
 public:
  TextOut(const DocumentLimits& limits, const TextSink& sink);
  ~TextOut();
  TextOut(const TextOut&) = delete;
  TextOut& operator=(const TextOut&) = delete;

  void Text(std::string_view utf8);
  // Ends the current line if it has anything on it.
  void EndLine();
  // Ends the line even when empty (an explicit break).
  void Break();
  void Flush();

  bool Full() const { return cut_; }
  bool cut() const { return cut_; }
  bool OutOfTime() const { return std::chrono::steady_clock::now() > deadline_; }
  std::chrono::steady_clock::time_point Deadline() const { return deadline_; }
  uint64_t Line() const { return lines_ + 1; }  // the line the next text lands on

 private:
  const TextSink& sink_;
  uint64_t room_;
  uint64_t lines_ = 0;
  bool lineOpen_ = false;
  bool cut_ = false;
  std::chrono::steady_clock::time_point deadline_;
  std::string buffer_;
};

// Skipped results with a reason.
DocumentText Skipped(std::string reason);

}  // namespace gleaner
