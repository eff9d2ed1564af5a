// Search clock from the POSIX monotonic clock: the real-time clock can be
// stepped back (by an administrator or a time daemon) in the middle of a
// search, and every time limit is a difference of two readings.
#include "platform/clock.h"

#include <ctime>

int64_t wallClockMs() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

int64_t wallClockUs() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

void sleepMs(int ms) {
  const timespec pause{ms / 1000, static_cast<long>(ms % 1000) * 1000000};
  nanosleep(&pause, nullptr);
}
