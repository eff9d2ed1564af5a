// The modern search's transposition table: buckets of one cache line, four
// entries each, shared by every search thread without locks. An entry is two
// 64-bit words, the key XORed with the data and the data, each read and
// written whole (relaxed atomics): a thread that meets a half-written entry
// sees a key that does not match, and takes it for a miss.
#pragma once

#include <cstdint>

#include "board/types.h"
#include "platform/relaxed_word.h"
#include "search/search_state.h"

// Bound kinds of a stored score.
constexpr int BOUND_NONE = 0;
constexpr int BOUND_UPPER = 1;  // the node failed low: the score is at most this
constexpr int BOUND_LOWER = 2;  // the node failed high: the score is at least this
constexpr int BOUND_EXACT = 3;

// Scores past this are mates, stored relative to the node instead of the root.
constexpr int MATE_IN_MAX_PLY = MATE_SCORE - MAX_PLY;

constexpr int TT_BUCKET_ENTRIES = 4;

struct TTEntry {
  uint64_t keyXorData;
  uint64_t data;
};
struct alignas(64) TTBucket {
  TTEntry entry[TT_BUCKET_ENTRIES];
};
static_assert(sizeof(TTBucket) == 64, "a bucket is one cache line");

// Data word: bits 0-21 move, 22-37 score + 0x8000, 38-45 depth, 46-47 bound,
// 48-55 the search age it was written in.
struct TTHit {
  Move move;
  int score;  // relative to the root again (see scoreFromTable)
  int depth;
  int bound;
};

extern TTBucket* ttBuckets;
extern uint64_t ttBucketMask;

// Gives the table the size of the "Hash" budget (megabytes, the largest power
// of two of buckets that fits), zeroed, when it has another size or none;
// false when the memory cannot be had (the table keeps its old size, or the
// search runs without one). Between searches only.
bool sizeTranspositionTable(int megabytes);

// Zeroes the table (nothing when it has not been allocated yet).
void clearTranspositionTable();

// A new search: entries of older searches give way first.
void ageTranspositionTable();

inline TTBucket& ttBucketOf(uint64_t key) { return ttBuckets[key & ttBucketMask]; }

inline void prefetchTransposition(uint64_t key) {
#if defined(__GNUC__)
  if (ttBuckets) __builtin_prefetch(&ttBucketOf(key));
#else
  (void)key;
#endif
}

// True on a hit, with the entry's contents (the score brought back from the
// node to the root: ply is the node's distance from the root).
bool probeTransposition(uint64_t key, int ply, TTHit* hit);

// Stores a result for the node of key at ply (depth 0 for the quiescence
// search).
void storeTransposition(uint64_t key, int ply, Move move, int score, int depth, int bound);

// Used entries among the first 1,000, in permille.
int transpositionFullPermille();
