// Wall clock from the POSIX real-time clock.
#include "platform/clock.h"

#include <ctime>

int64_t wallClockMs() {
  timespec ts;
  clock_gettime(CLOCK_REALTIME, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}
