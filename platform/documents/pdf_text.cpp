/*
 * Drives a PDF reader process through one document: the path is sent, pages are asked for by
 * index, each answer goes to the TextOut, and the document is closed. The TextOut's deadline
 * bounds every wait for an answer. The process is handed back to the thread only when no answer is
 * left half read; on a failed send or receive the unique_ptr destroys it instead.
 */
#include "platform/documents/pdf_text.h"

#include <memory>
#include <string>

#include "platform/documents/pdf_reader_process.h"
#include "platform/documents/pdf_wire.h"

namespace gleaner {

namespace {

constexpr size_t kChunk = 64 * 1024;

// A page's text as it arrives: form feeds become line breaks, and the breaks
// that end the page are held back and dropped, the page's own break
// following.
class PageWriter {
 public:
  explicit PageWriter(TextOut& out) : out_(out) {}
  // With chunks "ab\n\n" and "\ncd", the first writes "ab" and holds 2 breaks; the second writes
  // those 2, then "\ncd". Breaks still held when the page ends are never written.
  void Text(std::string& chunk) {
    for (char& c : chunk)
      if (c == '\f') c = '\n';
    const size_t last = chunk.find_last_not_of('\n');
    if (last == std::string::npos) {
      heldBreaks_ += chunk.size();
      return;
    }
    for (; heldBreaks_ > 0; --heldBreaks_) out_.Break();
    out_.Text(std::string_view(chunk).substr(0, last + 1));
    heldBreaks_ = chunk.size() - last - 1;
  }

 private:
  TextOut& out_;
  size_t heldBreaks_ = 0;
};

struct Reading {
  PdfReaderProcess& reader;
  TextOut& out;
  PdfReaderProcess::Deadline deadline;

  bool Ask(char request, const void* data, size_t size) {
    return reader.Send(&request, 1) && (size == 0 || reader.Send(data, size));
  }
  bool Page(int32_t index) {
    uint32_t length = 0;
    if (!Ask(pdfwire::kPage, &index, sizeof index) || !reader.Receive(&length, sizeof length, deadline))
      return false;
    PageWriter page(out);
    std::string chunk;
    // The page is received to its end even when the writer is full, since bytes left in the socket
    // would be read as the next answer. A page of 150000 bytes comes as 65536, 65536 and 18928.
    while (length > 0) {
      chunk.resize(std::min<size_t>(length, kChunk));
      if (!reader.Receive(chunk.data(), chunk.size(), deadline)) return false;
      length -= static_cast<uint32_t>(chunk.size());
      page.Text(chunk);  // past the cap the writer drops it
    }
    out.Break();
    return true;
  }
};

}  // namespace

DocumentText PdfText(const std::string& path, const DocumentLimits& limits, TextOut& out) {
  std::string why;
  std::unique_ptr<PdfReaderProcess> reader;
  int32_t pages = 0;
  // A process that served an earlier document may have ended since, so its failure says nothing of
  // this one and the path is asked again of a fresh process. Nothing has gone to OUT yet, so no
  // text is repeated. A fresh process's failure or a missed deadline ends the loop.
  for (bool fresh = false;; fresh = true) {
    reader = TakeThreadReader(fresh, &why);
    if (!reader) return Skipped("the PDF reader could not be started (" + why + ")");
    Reading reading{*reader, out, out.Deadline()};
    const uint32_t length = static_cast<uint32_t>(path.size());
    if (reading.Ask(pdfwire::kOpen, &length, sizeof length) && reader->Send(path.data(), path.size()) &&
        reader->Receive(&pages, sizeof pages, reading.deadline))
      break;
    if (reader->fresh() || reader->Late()) return Skipped(reader->Failure());
  }
  reader->Used();
  if (pages == pdfwire::kCannotOpen) {
    KeepThreadReader(std::move(reader));
    return Skipped("it is not a PDF that can be read");
  }
  if (pages == pdfwire::kLocked) {
    KeepThreadReader(std::move(reader));
    return Skipped("it is protected by a password");
  }
  const char close = pdfwire::kClose;
  if (pages < 0 || static_cast<unsigned>(pages) > limits.maxPages) {
    if (reader->Send(&close, 1)) KeepThreadReader(std::move(reader));
    return Skipped("it has more pages than " + std::to_string(limits.maxPages));
  }
  Reading reading{*reader, out, out.Deadline()};
  DocumentText result;
  for (int32_t index = 0; index < pages && !out.Full(); ++index) {
    if (out.OutOfTime()) {
      if (reader->Send(&close, 1)) KeepThreadReader(std::move(reader));
      return Skipped("reading its text took longer than the time allowed");
    }
    result.pageFirstLines.push_back(out.Line());
    if (!reading.Page(index)) return Skipped(reader->Failure());
  }
  if (reader->Send(&close, 1)) KeepThreadReader(std::move(reader));
  result.cut = out.cut();
  return result;
}

}  // namespace gleaner
