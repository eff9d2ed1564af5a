// Storage of the state that every search thread has a copy of (the board,
// its history, the move lists, the search tables and counters). With native
// thread-local storage an access costs no more than a global's; mingw-w64's
// g++ only emulates it, with a call per access, so its builds keep plain
// globals and search on one thread, as does a WebAssembly build without
// threads. In a WebAssembly build with them every thread is a web worker
// with a stack of its own, which sets a lower bound.
#pragma once

// The engine is always one executable, never a shared library, so an ELF
// build can reach this state at a fixed offset from the thread pointer (one
// segment-relative access) instead of loading that offset from the GOT first.
#if defined(__ELF__) && defined(__GNUC__)
#define SEARCH_TLS_MODEL __attribute__((tls_model("local-exec")))
#else
#define SEARCH_TLS_MODEL
#endif

#if defined(_WIN32) && defined(__GNUC__) && !defined(__clang__)
#define SEARCH_THREAD_LOCAL
#define SEARCH_THREADS_SUPPORTED 1
#elif defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
#define SEARCH_THREAD_LOCAL
#define SEARCH_THREADS_SUPPORTED 1
#elif defined(__EMSCRIPTEN__)
#define SEARCH_THREAD_LOCAL thread_local constinit
#define SEARCH_THREADS_SUPPORTED 32
#else
#define SEARCH_THREAD_LOCAL thread_local constinit SEARCH_TLS_MODEL
#define SEARCH_THREADS_SUPPORTED 256
#endif
