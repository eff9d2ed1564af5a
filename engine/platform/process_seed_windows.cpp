// The run's seed under Windows: the process id, the performance counter and
// the system time in 100-nanosecond steps.
#include "platform/process_seed.h"

#include <windows.h>

uint64_t processSeed() {
  LARGE_INTEGER counter;
  QueryPerformanceCounter(&counter);
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  const uint64_t time = (static_cast<uint64_t>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
  // The id goes into the high bits, where the clocks change least.
  return (time ^ (static_cast<uint64_t>(counter.QuadPart) << 17)) ^ (static_cast<uint64_t>(GetCurrentProcessId()) << 40);
}
