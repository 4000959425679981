/*
 * Carries shutdown signals from a signal handler to the Qt event loop through a pipe. The handler
 * records the first signal, counts those waiting and writes the number as one byte; the notifier
 * wakes TakePending, which reads the bytes, lowers the count and emits Received. Handler and
 * watcher share file-level state, so one watcher at a time can be installed.
 */
#include "platform/os/ShutdownSignals.h"

#include <QSocketNotifier>

#ifndef _WIN32
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <pthread.h>

#include <atomic>
#include <cerrno>
#endif

namespace gleaner {

#ifndef _WIN32
namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};
constexpr int kPendingLimit = 2;

// Shared with the handler, which may run on any thread at any moment:
// lock-free atomics only.
std::atomic<int> g_writeFd{-1};
std::atomic<int> g_pending{0};
std::atomic<int> g_asked{0};
static_assert(std::atomic<int>::is_always_lock_free);
int g_readFd = -1;
struct sigaction g_previous[sizeof kSignals / sizeof kSignals[0]];

extern "C" void OnShutdownSignal(int number) {
  const int savedErrno = errno;
  int none = 0;
  // Succeeds only while g_asked is still 0, so the first signal is the one kept.
  g_asked.compare_exchange_strong(none, number);
  // fetch_add returns the count before adding: two waiting signals saw 0 and 1, and a third sees 2
  // and takes this branch.
  if (g_pending.fetch_add(1) >= kPendingLimit) {
    // The loop is not listening: end as the signal would have ended us.
    signal(number, SIG_DFL);
    raise(number);
  } else {
    const unsigned char byte = static_cast<unsigned char>(number);
    const int fd = g_writeFd.load();
    if (fd >= 0) {
      const ssize_t ignored = write(fd, &byte, 1);
      (void)ignored;
    }
  }
  // write may change errno, which the interrupted code could be about to read.
  errno = savedErrno;
}

}  // namespace

ShutdownSignals::ShutdownSignals(QObject* parent) : QObject(parent) {
  if (g_writeFd >= 0) return;  // another watcher is in place
  int fds[2];
  // Non-blocking at both ends: a full pipe cannot stall the handler, and TakePending's loop ends
  // once the pipe is empty.
  if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) return;
  g_readFd = fds[0];
  g_pending.store(0);
  g_asked.store(0);
  g_writeFd.store(fds[1]);
  notifier_ = new QSocketNotifier(g_readFd, QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, &ShutdownSignals::TakePending);
  for (size_t i = 0; i < sizeof kSignals / sizeof kSignals[0]; ++i) {
    struct sigaction action {};
    action.sa_handler = OnShutdownSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(kSignals[i], &action, &g_previous[i]);
  }
}

ShutdownSignals::~ShutdownSignals() {
  // A watcher that installed nothing must leave the handlers and the pipe of the other one alone.
  if (notifier_ == nullptr) return;
  for (size_t i = 0; i < sizeof kSignals / sizeof kSignals[0]; ++i) {
    sigaction(kSignals[i], &g_previous[i], nullptr);
  }
  delete notifier_;
  notifier_ = nullptr;
  close(g_writeFd.exchange(-1));
  close(g_readFd);
  g_readFd = -1;
}

void ShutdownSignals::TakePending() {
  unsigned char bytes[16];
  for (;;) {
    const ssize_t got = read(g_readFd, bytes, sizeof bytes);
    if (got <= 0) break;
    for (ssize_t i = 0; i < got; ++i) {
      // Lowered before the emit, so a signal being handled no longer counts as waiting.
      g_pending.fetch_sub(1);
      emit Received(bytes[i]);
    }
  }
}

int ShutdownSignals::Asked() { return g_asked.load(); }

void ShutdownSignals::EndAsAsked(int signalNumber) {
  signal(signalNumber, SIG_DFL);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signalNumber);
  // A blocked signal would merely stay pending after raise. The default action is already set, so
  // one that was pending takes it as well.
  pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
  raise(signalNumber);
}

#else

int ShutdownSignals::Asked() { return 0; }
void ShutdownSignals::EndAsAsked(int) {}

ShutdownSignals::ShutdownSignals(QObject* parent) : QObject(parent) {}
ShutdownSignals::~ShutdownSignals() = default;
void ShutdownSignals::TakePending() {}

#endif

}  // namespace gleaner
