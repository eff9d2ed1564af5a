// Input in a browser (or node) build: the JavaScript host hands each input
// line to quorvaneInput, which queues its bytes with a line end, and the
// engine takes them as it would take standard input. With threads the engine
// runs on a thread of its own and waits on a condition for the host's
// thread. Without threads the engine and the host's message handler share
// one thread: waiting for a line, and the search's look for input, hand the
// thread back to the event loop (the code is built so that it can be
// suspended there and resumed), which lets the host's messages in.
#include <emscripten.h>

#include <cstdio>

#include "platform/input.h"

#ifdef __EMSCRIPTEN_PTHREADS__
#include <condition_variable>
#include <mutex>
#endif

namespace {
// A full queue refuses a line rather than overwrite what waits; a front end
// never sends that much ahead of the engine.
constexpr unsigned QUEUE_SIZE = 1u << 20;
char queue[QUEUE_SIZE];
unsigned taken = 0, added = 0;  // running counts: added - taken bytes wait
bool ended = false;

#ifdef __EMSCRIPTEN_PTHREADS__
std::mutex queueMutex;
std::condition_variable inputArrived;
using QueueLock = std::unique_lock<std::mutex>;
QueueLock lockQueue() { return QueueLock(queueMutex); }
void waitForInput(QueueLock& lock) { inputArrived.wait(lock); }
void wakeReader() { inputArrived.notify_one(); }
// The host's thread fills the queue while the search runs.
void letInputIn() {}
#else
// One thread: nothing to lock (the destructor only keeps the compiler from
// calling the lock unused).
struct QueueLock {
  ~QueueLock() {}
};
QueueLock lockQueue() { return {}; }

// Suspends until the host has queued something (or ended the input).
EM_ASYNC_JS(void, waitForInputMessage, (), {
  await new Promise(function(resume) { Module.quorvaneResume = resume; });
});

EM_JS(void, resumeWaitingReader, (), {
  var resume = Module.quorvaneResume;
  Module.quorvaneResume = null;
  if (resume) resume();
});

// One turn of the event loop, without the clamp of nested timers: messages
// that came in meanwhile are handled before the engine goes on.
EM_ASYNC_JS(void, yieldToEventLoop, (), {
  await new Promise(function(resume) {
    if (typeof setImmediate == 'function') {
      setImmediate(resume);
      return;
    }
    if (!Module.quorvaneYield) Module.quorvaneYield = new MessageChannel();
    Module.quorvaneYield.port1.onmessage = function() { resume(); };
    Module.quorvaneYield.port2.postMessage(0);
  });
});

void waitForInput(QueueLock&) { waitForInputMessage(); }
void wakeReader() { resumeWaitingReader(); }
void letInputIn() { yieldToEventLoop(); }
#endif
}  // namespace

// Called by the host, one line at a time (without its line end); 0 when the
// line does not fit into the queue and is dropped.
extern "C" EMSCRIPTEN_KEEPALIVE int quorvaneInput(const char* text, int length) {
  QueueLock lock = lockQueue();
  if (length < 0 || ended || static_cast<unsigned>(length) + 1 > QUEUE_SIZE - (added - taken)) return 0;
  for (int i = 0; i < length; i++) queue[added++ % QUEUE_SIZE] = text[i];
  queue[added++ % QUEUE_SIZE] = '\n';
  wakeReader();
  return 1;
}

// Called by the host when no more input will come (standard input closed).
extern "C" EMSCRIPTEN_KEEPALIVE void quorvaneInputEnd() {
  QueueLock lock = lockQueue();
  ended = true;
  wakeReader();
}

unsigned inputWaiting() {
  letInputIn();
  QueueLock lock = lockQueue();
  if (ended && added == taken) return 1;
  return added - taken;
}

int readInputByte() {
  QueueLock lock = lockQueue();
  while (added == taken && !ended) waitForInput(lock);
  if (added == taken) return EOF;
  return static_cast<unsigned char>(queue[taken++ % QUEUE_SIZE]);
}

int readInputLine(char* line, int size) {
  int n = 0;
  while (n < size - 1) {
    const int c = readInputByte();
    if (c == EOF) break;
    line[n++] = static_cast<char>(c);
    if (c == '\n') break;
  }
  line[n] = 0;
  return n > 0;
}
