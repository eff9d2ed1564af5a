// Helper threads with the Windows thread calls.
#include "platform/thread_start.h"

#include <windows.h>

#include <cstring>

namespace {
static_assert(sizeof(HANDLE) <= sizeof(ThreadHandle::system), "a thread handle holds a HANDLE");

DWORD WINAPI runBody(LPVOID handle) {
  const ThreadHandle* h = static_cast<ThreadHandle*>(handle);
  h->body(h->arg);
  return 0;
}
}  // namespace

bool startThread(ThreadHandle* handle, void (*body)(void*), void* arg) {
  handle->body = body;
  handle->arg = arg;
  HANDLE thread = CreateThread(nullptr, 0, runBody, handle, 0, nullptr);
  if (!thread) return false;
  // The system handle stays open until joinThread closes it, so a started thread needs exactly one
  // join.
  std::memcpy(handle->system, &thread, sizeof(thread));
  return true;
}

void joinThread(ThreadHandle* handle) {
  HANDLE thread;
  std::memcpy(&thread, handle->system, sizeof(thread));
  // The wait must come first: CloseHandle neither waits for the thread nor ends it, and body may
  // still be using arg.
  WaitForSingleObject(thread, INFINITE);
  CloseHandle(thread);
}
