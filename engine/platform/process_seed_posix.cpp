// The run's seed on POSIX systems: the process id and the nanoseconds of the
// real-time and monotonic clocks.
#include "platform/process_seed.h"

#include <ctime>

#include <unistd.h>

uint64_t processSeed() {
  timespec wall{}, steady{};
  clock_gettime(CLOCK_REALTIME, &wall);
  clock_gettime(CLOCK_MONOTONIC, &steady);
  const uint64_t wallNs = static_cast<uint64_t>(wall.tv_sec) * 1000000000u + static_cast<uint64_t>(wall.tv_nsec);
  const uint64_t steadyNs = static_cast<uint64_t>(steady.tv_sec) * 1000000000u + static_cast<uint64_t>(steady.tv_nsec);
  // The id goes into the high bits, where the clocks change least.
  return (wallNs ^ (steadyNs << 17)) ^ (static_cast<uint64_t>(getpid()) << 40);
}
