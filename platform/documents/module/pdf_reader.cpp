// The PDF reader process: poppler behind the requests of pdf_wire.h, read
// from its standard input and answered on its standard output, both the one
// socket the program started it with.
//
// It ends when the program's end closes: at a read that finds nothing, or,
// in the middle of a page, through a thread that waits for the hang-up
// alone, so a reader stuck in a page never outlives the program.
//
// For the tests only: with GLEANER_PDF_READER_FAULTS set in its environment,
// a document whose file name begins with "crash" aborts the reader at its
// first page, and one beginning with "hang" never finishes its first page.
#include <poll.h>
#include <poppler-document.h>
#include <poppler-global.h>
#include <poppler-page.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "platform/documents/pdf_wire.h"

namespace {

using namespace gleaner::pdfwire;

constexpr int kIn = 0;
constexpr int kOut = 1;

// Poppler writes its complaints about damaged files to stderr; the reason
// the program gives is enough.
void Quiet(const std::string&, void*) {}

void EndWithTheProgram() {
  pollfd hangUp{kIn, POLLRDHUP, 0};
  while (poll(&hangUp, 1, -1) < 0 && errno == EINTR) {
  }
  _exit(0);
}

void Fault(const std::string& path) {
  if (!std::getenv("GLEANER_PDF_READER_FAULTS")) return;
  const std::string name = path.substr(path.rfind('/') + 1);
  if (name.rfind("crash", 0) == 0) std::abort();
  if (name.rfind("hang", 0) == 0)
    for (;;) pause();
}

bool Answer(int32_t value) { return WriteAll(kOut, &value, sizeof value); }

}  // namespace

int main() {
  poppler::set_debug_error_function(Quiet, nullptr);
  std::thread(EndWithTheProgram).detach();
  std::unique_ptr<poppler::document> document;
  std::string path;
  // Every way out is _exit: the program has gone, nothing is left to tidy,
  // and a leak check's report at exit would only tell of poppler's caches.
  for (;;) {
    char request = 0;
    if (!ReadAll(kIn, &request, 1)) _exit(0);
    if (request == kOpen) {
      uint32_t length = 0;
      if (!ReadAll(kIn, &length, sizeof length)) _exit(0);
      path.resize(length);
      if (!ReadAll(kIn, path.data(), length)) _exit(0);
      document.reset(poppler::document::load_from_file(path));
      const int32_t answer = !document ? kCannotOpen : document->is_locked() ? kLocked : document->pages();
      if (answer < 0) document.reset();
      if (!Answer(answer)) _exit(0);
    } else if (request == kPage) {
      int32_t index = 0;
      if (!ReadAll(kIn, &index, sizeof index)) _exit(0);
      Fault(path);
      poppler::byte_array text;
      if (document && index >= 0 && index < document->pages()) {
        std::unique_ptr<poppler::page> page(document->create_page(index));
        if (page) text = page->text(poppler::rectf(), poppler::page::physical_layout).to_utf8();
      }
      const uint32_t length = static_cast<uint32_t>(std::min<size_t>(text.size(), UINT32_MAX));
      if (!WriteAll(kOut, &length, sizeof length) || !WriteAll(kOut, text.data(), length)) _exit(0);
    } else if (request == kClose) {
      document.reset();
    } else {
      _exit(2);
    }
  }
}
