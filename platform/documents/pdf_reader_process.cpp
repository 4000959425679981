#include "platform/documents/pdf_reader_process.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/documents/pdf_wire.h"
#include "platform/modules/module_loader.h"

extern char** environ;

namespace gleaner {

namespace {

// The reader starts as a plain process whatever the calling thread blocks
// or the program handles: its signals at their defaults, none blocked.
struct SpawnSettings {
  posix_spawnattr_t attributes;
  posix_spawn_file_actions_t actions;
  SpawnSettings(int socket) {
    posix_spawnattr_init(&attributes);
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, socket, 0);
    posix_spawn_file_actions_adddup2(&actions, socket, 1);
    // Files another thread opened without close-on-exec stay the program's.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  }
  ~SpawnSettings() {
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
  }
};

}  // namespace

std::unique_ptr<PdfReaderProcess> PdfReaderProcess::Start(std::string* why) {
  static const std::string program = ModuleFile(pdfwire::kReaderProgram, why);
  if (program.empty()) {
    *why = std::string(pdfwire::kReaderProgram) + " is not installed beside the program";
    return nullptr;
  }
  int sockets[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sockets) != 0) {
    *why = std::string("no socket for it: ") + std::strerror(errno);
    return nullptr;
  }
  pid_t pid = 0;
  int failed = 0;
  {
    SpawnSettings settings(sockets[1]);
    char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
    failed = posix_spawn(&pid, program.c_str(), &settings.actions, &settings.attributes, argv, environ);
  }
  close(sockets[1]);
  if (failed != 0) {
    close(sockets[0]);
    *why = program + " cannot be started: " + std::strerror(failed);
    return nullptr;
  }
  return std::unique_ptr<PdfReaderProcess>(new PdfReaderProcess(pid, sockets[0]));
}

PdfReaderProcess::~PdfReaderProcess() { End(); }

bool PdfReaderProcess::Send(const void* data, size_t size) { return pdfwire::WriteAll(socket_, data, size); }

bool PdfReaderProcess::Receive(void* data, size_t size, Deadline deadline) {
  char* at = static_cast<char*>(data);
  while (size > 0) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      late_ = true;
      return false;
    }
    pollfd ready{socket_, POLLIN, 0};
    const int polled = poll(&ready, 1, static_cast<int>(std::min<int64_t>(left.count(), 1 << 30)));
    if (polled < 0 && errno == EINTR) continue;
    if (polled < 0) return false;
    if (polled == 0) continue;  // the deadline is checked above
    const ssize_t got = read(socket_, at, size);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    at += got;
    size -= static_cast<size_t>(got);
  }
  return true;
}

void PdfReaderProcess::End() {
  if (reaped_) return;
  close(socket_);
  kill(pid_, SIGKILL);
  while (waitpid(pid_, &status_, 0) < 0 && errno == EINTR) {
  }
  reaped_ = true;
}

std::string PdfReaderProcess::Failure() {
  // Killed either way: a late one is still at work, and one that hung up has
  // ended or is ending, and keeps the status it ended with (a kill does not
  // change that of a process already on its way out), but must not be
  // waited for should it linger.
  End();
  if (late_) return "reading its text took longer than the time allowed";
  if (WIFSIGNALED(status_)) {
    const int signal = WTERMSIG(status_);
    const char* name = sigabbrev_np(signal);
    const char* description = sigdescr_np(signal);
    return std::string("the PDF reader ended on SIG") + (name ? name : std::to_string(signal).c_str()) + " (" +
           (description ? description : "unknown signal") + ") while reading it";
  }
  if (WIFEXITED(status_))
    return "the PDF reader ended with exit status " + std::to_string(WEXITSTATUS(status_)) + " while reading it";
  return "the PDF reader ended while reading it";
}

namespace {
thread_local std::unique_ptr<PdfReaderProcess> kept;
}

std::unique_ptr<PdfReaderProcess> TakeThreadReader(bool fresh, std::string* why) {
  if (!fresh && kept) return std::move(kept);
  return PdfReaderProcess::Start(why);
}

void KeepThreadReader(std::unique_ptr<PdfReaderProcess> process) { kept = std::move(process); }

}  // namespace gleaner
