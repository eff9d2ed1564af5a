// Helper threads with pthreads.
#include "platform/thread_start.h"

#include <pthread.h>

#include <cstring>

namespace {
static_assert(sizeof(pthread_t) <= sizeof(ThreadHandle::system), "a thread handle holds a pthread_t");

void* runBody(void* handle) {
  const ThreadHandle* h = static_cast<ThreadHandle*>(handle);
  h->body(h->arg);
  return nullptr;
}
}  // namespace

bool startThread(ThreadHandle* handle, void (*body)(void*), void* arg) {
  // Both fields are filled in before the thread exists, because runBody may read them before
  // pthread_create has returned.
  handle->body = body;
  handle->arg = arg;
  pthread_t thread;
  if (pthread_create(&thread, nullptr, runBody, handle) != 0) return false;
  // Reached only on success: after a false return, system holds no thread id and the handle must
  // not go to joinThread.
  std::memcpy(handle->system, &thread, sizeof(thread));
  return true;
}

void joinThread(ThreadHandle* handle) {
  pthread_t thread;
  std::memcpy(&thread, handle->system, sizeof(thread));
  pthread_join(thread, nullptr);
}
