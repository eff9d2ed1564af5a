// Starting and joining the search's helper threads. A thread the system
// refuses is reported, not fatal: the engine is built without exceptions, so
// std::thread could only end the program.
#pragma once

// A thread's body and the system's handle of it; it must stay in place from
// startThread until joinThread.
struct ThreadHandle {
  void (*body)(void*);
  void* arg;
  alignas(8) unsigned char system[16];
};

// Runs body(arg) on a new thread; false when the system refuses one.
bool startThread(ThreadHandle* handle, void (*body)(void*), void* arg);

// Waits until the thread has returned from its body.
void joinThread(ThreadHandle* handle);
