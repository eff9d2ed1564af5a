// Wall clock under Windows, from the performance counter. It is monotonic:
// the C runtime's calendar time (_ftime64) steps back when the system time is
// set, and a step back during a think would read as the time being up.
#include "platform/clock.h"

#include <windows.h>

namespace {
// Split so that ticks * unitsPerSecond cannot overflow however long the
// machine runs.
int64_t counterIn(int64_t unitsPerSecond) {
  static LARGE_INTEGER frequency = {};
  if (frequency.QuadPart == 0) QueryPerformanceFrequency(&frequency);
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  const int64_t ticks = now.QuadPart, perSecond = frequency.QuadPart;
  return ticks / perSecond * unitsPerSecond + ticks % perSecond * unitsPerSecond / perSecond;
}
}  // namespace

int64_t wallClockMs() { return counterIn(1000); }

int64_t wallClockUs() { return counterIn(1000000); }

void sleepMs(int ms) { Sleep(static_cast<DWORD>(ms)); }
