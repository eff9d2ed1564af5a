// Wall clock under Windows, from the performance counter. It is monotonic:
// the C runtime's calendar time (_ftime64) steps back when the system time is
// set, and a step back during a think would read as the time being up.
#include "platform/clock.h"

#include <windows.h>

int64_t wallClockMs() {
  static LARGE_INTEGER frequency = {};
  if (frequency.QuadPart == 0) QueryPerformanceFrequency(&frequency);
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  // Split so that ticks * 1000 cannot overflow however long the machine runs.
  const int64_t ticks = now.QuadPart, perSecond = frequency.QuadPart;
  return ticks / perSecond * 1000 + ticks % perSecond * 1000 / perSecond;
}

void sleepMs(int ms) { Sleep(static_cast<DWORD>(ms)); }
