// Storage of the state that every search thread has a copy of (the board,
// its history, the move lists, the search tables and counters). With native
// thread-local storage an access costs no more than a global's; mingw-w64's
// g++ only emulates it, with a call per access, so its builds keep plain
// globals and search on one thread, as does a WebAssembly build without
// threads. In a WebAssembly build with them every thread is a web worker
// with a stack of its own, which sets a lower bound.
#pragma once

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
#define SEARCH_THREAD_LOCAL thread_local constinit
#define SEARCH_THREADS_SUPPORTED 256
#endif
