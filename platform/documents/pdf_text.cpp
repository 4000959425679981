#include "platform/documents/pdf_text.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <memory>
#include <mutex>
#include <string>

#include "platform/documents/pdf_pages.h"

namespace gleaner {

namespace {

// The program's own folder, from the link the kernel keeps to it.
std::string ProgramFolder() {
  char path[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return std::string();
  std::string folder(path, static_cast<size_t>(length));
  return folder.substr(0, folder.rfind('/') + 1);
}

struct Loaded {
  const GleanerPdfReader* reader = nullptr;
  std::string why;
};

// Only the program's own places are tried, never a search path an
// environment could point elsewhere.
Loaded Load() {
  Loaded loaded;
  const std::string folder = ProgramFolder();
  for (const char* relative : {GLEANER_PDF_MODULE_FROM_BUILD, GLEANER_PDF_MODULE_FROM_INSTALL}) {
    const std::string candidate = folder + relative + "/" + kPdfModuleName;
    if (access(candidate.c_str(), F_OK) != 0) continue;
    void* handle = dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
      loaded.why = dlerror();
      return loaded;
    }
    using Entry = const GleanerPdfReader* (*)();
    const auto entry = reinterpret_cast<Entry>(dlsym(handle, "gleaner_pdf_reader"));
    if (entry) loaded.reader = entry();
    if (!loaded.reader) loaded.why = std::string(kPdfModuleName) + " has no reader in it";
    return loaded;
  }
  loaded.why = std::string(kPdfModuleName) + " is not installed beside the program";
  return loaded;
}

void AppendText(void* context, const char* utf8, size_t size) {
  static_cast<std::string*>(context)->append(utf8, size);
}

struct CloseDocument {
  const GleanerPdfReader* reader;
  void operator()(GleanerPdf* document) const { reader->close(document); }
};

}  // namespace

const GleanerPdfReader* LoadPdfReader(const char** why) {
  static std::once_flag once;
  static Loaded loaded;
  std::call_once(once, [] { loaded = Load(); });
  if (!loaded.reader && why) *why = loaded.why.c_str();
  return loaded.reader;
}

DocumentText PdfText(const std::string& path, const DocumentLimits& limits, TextOut& out) {
  const char* why = nullptr;
  const GleanerPdfReader* reader = LoadPdfReader(&why);
  if (!reader) return Skipped(std::string("the PDF reader could not be loaded (") + why + ")");
  std::unique_ptr<GleanerPdf, CloseDocument> document(reader->open(path.c_str()), CloseDocument{reader});
  if (!document) return Skipped("it is not a PDF that can be read");
  if (reader->locked(document.get())) return Skipped("it is protected by a password");
  const int pages = reader->pages(document.get());
  if (pages < 0 || static_cast<unsigned>(pages) > limits.maxPages)
    return Skipped("it has more pages than " + std::to_string(limits.maxPages));
  DocumentText result;
  std::string text;
  for (int index = 0; index < pages && !out.Full(); ++index) {
    if (out.OutOfTime()) return Skipped("reading its text took longer than the time allowed");
    result.pageFirstLines.push_back(out.Line());
    text.clear();
    reader->pageText(document.get(), index, AppendText, &text);
    for (char& c : text)
      if (c == '\f') c = '\n';
    while (!text.empty() && text.back() == '\n') text.pop_back();
    if (!text.empty()) out.Text(text);
    out.Break();
  }
  result.cut = out.cut();
  return result;
}

}  // namespace gleaner
