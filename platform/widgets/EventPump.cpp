/*
 * Processes events behind a deadline that is restarted after they finish, so time spent in
 * handlers does not count towards the interval.
 */
#include "platform/widgets/EventPump.h"

#include <QCoreApplication>

namespace gleaner {

void EventPump::Pump() {
  if (std::chrono::steady_clock::now() < next_) return;
  Now();
}

void EventPump::Now() {
  QCoreApplication::processEvents();
  next_ = std::chrono::steady_clock::now() + kInterval;
}

}  // namespace gleaner
