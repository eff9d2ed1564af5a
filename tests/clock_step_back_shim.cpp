// Preloaded into the engine by a test: a clock that goes back by a
// millisecond on every reading, whatever clock is asked for, as a real-time
// clock does when it is stepped back during a search.
#include <ctime>

extern "C" int clock_gettime(clockid_t, struct timespec* ts) {
  static long long readings = 0;
  const long long ms = 1000000000LL - readings++;
  ts->tv_sec = static_cast<time_t>(ms / 1000);
  ts->tv_nsec = static_cast<long>(ms % 1000) * 1000000L;
  return 0;
}
