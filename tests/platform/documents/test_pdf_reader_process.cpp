// Poppler runs in reader processes of its own: a reader that crashes or
// hangs ends the reading of its one document, which is told, and the next
// document gets a fresh reader; a reader gone between documents is replaced
// without a word.
#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/documents/document_text.h"
#include "tests/platform/documents/document_fixture.h"
#include "tests/platform/extract/zip_fixture.h"

namespace gleaner {
namespace {

namespace fs = std::filesystem;

DocumentText Read(const std::string& path, std::string* text, const DocumentLimits& limits = {}) {
  text->clear();
  return ExtractDocumentText(path, DocumentFormat::Pdf, limits, [&](std::string_view part) { text->append(part); });
}

// This process's reader processes, from the children the kernel lists for
// each of its threads.
std::vector<pid_t> Readers() {
  std::vector<pid_t> readers;
  for (const auto& task : fs::directory_iterator("/proc/self/task")) {
    std::ifstream children(task.path() / "children");
    for (pid_t pid; children >> pid;) {
      std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
      std::string name;
      std::getline(comm, name);
      if (name.rfind("gleaner-pdf-rea", 0) == 0) readers.push_back(pid);
    }
  }
  return readers;
}

// Kills PID and waits for its end (its pidfd turns readable), leaving it
// for its owner to reap.
void KillAndWait(pid_t pid) {
  const int pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
  ASSERT_GE(pidfd, 0);
  ASSERT_EQ(kill(pid, SIGKILL), 0);
  pollfd ended{pidfd, POLLIN, 0};
  ASSERT_EQ(poll(&ended, 1, -1), 1);
  close(pidfd);
}

TEST(PdfReaderProcess, ACrashOrAHangEndsOnlyThatDocumentsReading) {
  ASSERT_TRUE(doctest::kReaderFaults);
  ziptest::ZipTree tree;
  const std::string good = (tree.src() / "report.pdf").string();
  doctest::WritePdf(good);
  DocumentLimits shortBudget;
  shortBudget.timeBudget = std::chrono::milliseconds(300);
  struct Case {
    const char* name;
    DocumentLimits limits;
    const char* reasonHas;
  };
  const std::vector<Case> cases = {
      {"crash.pdf", {}, "the PDF reader ended on SIGABRT (Aborted) while reading it"},
      // Stuck inside its first page: the budget holds within a page.
      {"hang.pdf", shortBudget, "reading its text took longer than the time allowed"},
  };
  std::string text;
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    const std::string path = (tree.src() / test.name).string();
    fs::copy_file(good, path, fs::copy_options::overwrite_existing);
    ASSERT_TRUE(Read(good, &text).ok());
    const DocumentText failed = Read(path, &text, test.limits);
    EXPECT_FALSE(failed.ok());
    EXPECT_EQ(failed.reason, test.reasonHas);
    // The reader that failed is gone; the next document is read whole.
    const DocumentText next = Read(good, &text);
    ASSERT_TRUE(next.ok()) << next.reason;
    EXPECT_NE(text.find("Zürich"), std::string::npos) << text;
    EXPECT_EQ(next.pageFirstLines.size(), 3u);
  }
}

TEST(PdfReaderProcess, AReaderGoneBetweenDocumentsIsReplacedWithoutAWord) {
  ziptest::ZipTree tree;
  const std::string good = (tree.src() / "report.pdf").string();
  doctest::WritePdf(good);
  std::string text;
  ASSERT_TRUE(Read(good, &text).ok());
  const std::vector<pid_t> readers = Readers();
  ASSERT_FALSE(readers.empty());
  for (pid_t pid : readers) KillAndWait(pid);
  const DocumentText again = Read(good, &text);
  EXPECT_TRUE(again.ok()) << again.reason;
  EXPECT_NE(text.find("Region"), std::string::npos) << text;
}

}  // namespace
}  // namespace gleaner
