// Clock of a browser (or node) build: the host's monotonic clock
// (performance.now), which the page's own time changes never move.
#include <emscripten.h>
#ifdef __EMSCRIPTEN_PTHREADS__
#include <emscripten/threading.h>
#endif

#include "platform/clock.h"

int64_t wallClockMs() { return static_cast<int64_t>(emscripten_get_now()); }

int64_t wallClockUs() { return static_cast<int64_t>(emscripten_get_now() * 1000.0); }

void sleepMs(int ms) {
#ifdef __EMSCRIPTEN_PTHREADS__
  emscripten_thread_sleep(ms);
#else
  emscripten_sleep(static_cast<unsigned>(ms));  // lets messages in meanwhile
#endif
}
