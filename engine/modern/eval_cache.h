// A small cache of the modern evaluation's scores by position key, one per
// search thread: the same position is evaluated again and again (re-searches,
// the quiescence search after a table miss), and a score is a pure
// function of the position, so a hit changes nothing but the time.
#pragma once

#include <cstdint>

#include "platform/search_thread_local.h"

constexpr int EVAL_CACHE_ENTRIES = 1 << 15;

// Each slot keeps the key's upper 48 bits with the score in the lower 16; the
// slot's index checks 15 more of the key's bits.
extern SEARCH_THREAD_LOCAL uint64_t evalCache[EVAL_CACHE_ENTRIES];

constexpr uint64_t EVAL_CACHE_KEY_BITS = ~uint64_t{0xFFFF};

inline bool probeEvalCache(uint64_t key, int* score) {
  const uint64_t slot = evalCache[key & (EVAL_CACHE_ENTRIES - 1)];
  if (slot == 0 || ((slot ^ key) & EVAL_CACHE_KEY_BITS) != 0) return false;
  *score = static_cast<int16_t>(static_cast<uint16_t>(slot));
  return true;
}

inline void storeEvalCache(uint64_t key, int score) {
  evalCache[key & (EVAL_CACHE_ENTRIES - 1)] = (key & EVAL_CACHE_KEY_BITS) | static_cast<uint16_t>(score);
}
