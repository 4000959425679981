// The signals that ask the program to end reach the event loop instead of
// ending the process; the handlers found before come back afterwards; a
// loop that never listens does not keep the process alive.
#include <QSignalSpy>
#include <QTest>
#include <csignal>

#include "platform/os/ShutdownSignals.h"
#include "tests/ui/fixtures.h"
#include "tests/ui/qt_main.h"

namespace gleaner::testing {
namespace {

volatile sig_atomic_t g_earlierHandlerRuns = 0;
extern "C" void EarlierHandler(int) { g_earlierHandlerRuns = g_earlierHandlerRuns + 1; }

TEST(ShutdownSignals, EachSignalReachesTheLoopOnceAndTheProcessLives) {
  TestApplication();
  ShutdownSignals watcher;
  ASSERT_TRUE(watcher.Installed());
  QSignalSpy received(&watcher, &ShutdownSignals::Received);
  for (int number : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(number);
    received.clear();
    ASSERT_EQ(raise(number), 0);
    ASSERT_TRUE(received.wait(5000));
    QTest::qWait(20);  // nothing more comes
    ASSERT_EQ(received.size(), 1);
    EXPECT_EQ(received[0][0].toInt(), number);
  }
  // Two at once, as a session's end sends a hang-up and then a termination.
  received.clear();
  raise(SIGHUP);
  raise(SIGTERM);
  QTRY_COMPARE_WITH_TIMEOUT(received.size(), 2, 5000);
}

TEST(ShutdownSignals, OneWatcherAtATimeAndTheEarlierHandlersComeBack) {
  TestApplication();
  struct sigaction earlier {}, saved {};
  earlier.sa_handler = EarlierHandler;
  sigemptyset(&earlier.sa_mask);
  ASSERT_EQ(sigaction(SIGHUP, &earlier, &saved), 0);
  {
    ShutdownSignals first;
    ShutdownSignals second;
    EXPECT_TRUE(first.Installed());
    EXPECT_FALSE(second.Installed());
    QSignalSpy received(&first, &ShutdownSignals::Received);
    raise(SIGHUP);
    EXPECT_TRUE(received.wait(5000));
    EXPECT_EQ(g_earlierHandlerRuns, 0);
  }
  raise(SIGHUP);
  EXPECT_EQ(g_earlierHandlerRuns, 1);
  sigaction(SIGHUP, &saved, nullptr);
}

TEST(ShutdownSignalsDeathTest, ALoopThatNeverListensStillLetsTheThirdSignalEndIt) {
  TestApplication();
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        ShutdownSignals watcher;
        raise(SIGTERM);
        raise(SIGTERM);  // two wait for a loop that is busy elsewhere
        raise(SIGTERM);
        std::_Exit(0);
      },
      ::testing::KilledBySignal(SIGTERM), "");
}

}  // namespace
}  // namespace gleaner::testing
