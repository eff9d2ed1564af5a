// Preloaded into the engine by a test: a clock that stands still but for a
// millisecond per reading, and ten seconds more for every clearing of a
// large block (the hash tables). A time that holds the clearings is then
// told from one of the searches alone exactly, however loaded the machine.
#include <dlfcn.h>

#include <cstddef>
#include <ctime>

namespace {
long long fakeMs = 1000000;
}

extern "C" int clock_gettime(clockid_t, struct timespec* ts) {
  const long long ms = fakeMs++;
  ts->tv_sec = static_cast<time_t>(ms / 1000);
  ts->tv_nsec = static_cast<long>(ms % 1000) * 1000000L;
  return 0;
}

extern "C" void* memset(void* p, int c, size_t n) {
  using Real = void* (*)(void*, int, size_t);
  static const Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "memset"));
  if (n >= (size_t{1} << 20)) fakeMs += 10000;
  return real(p, c, n);
}
