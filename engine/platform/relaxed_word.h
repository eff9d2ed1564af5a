// Whole-word relaxed loads and stores of memory that several search threads
// share. The compiler's atomic builtins where it has them (every toolchain the
// engine is built with: the same instructions as std::atomic_ref, and present
// in standard libraries that lack atomic_ref); atomic_ref elsewhere.
#pragma once

#include <cstdint>

#if defined(__GNUC__)
inline uint64_t relaxedLoad(const uint64_t* word) { return __atomic_load_n(word, __ATOMIC_RELAXED); }
inline void relaxedStore(uint64_t* word, uint64_t value) { __atomic_store_n(word, value, __ATOMIC_RELAXED); }
#else
#include <atomic>
inline uint64_t relaxedLoad(const uint64_t* word) {
  return std::atomic_ref<uint64_t>(*const_cast<uint64_t*>(word)).load(std::memory_order_relaxed);
}
inline void relaxedStore(uint64_t* word, uint64_t value) {
  std::atomic_ref<uint64_t>(*word).store(value, std::memory_order_relaxed);
}
#endif
