// The two direct-mapped hash tables of the search: the move table (best move
// per position) and the bound table (upper/lower bounds per position, side and
// remaining depth). Both always overwrite; neither is cleared after start-up.
#pragma once

#include <cstdint>

#include "board/board_state.h"

constexpr int MOVE_TABLE_BITS = 22;
constexpr int BOUND_TABLE_BITS = 21;
constexpr uint64_t MOVE_TABLE_SIZE = 1ull << MOVE_TABLE_BITS;
constexpr uint64_t BOUND_TABLE_SIZE = 1ull << BOUND_TABLE_BITS;
constexpr uint64_t MOVE_INDEX_MASK = MOVE_TABLE_SIZE - 1;
constexpr uint64_t BOUND_INDEX_MASK = BOUND_TABLE_SIZE - 1;
constexpr uint64_t MOVE_CHECK_MASK = ~MOVE_INDEX_MASK;    // 0xFFFFFFFFFFC00000
constexpr uint64_t BOUND_CHECK_MASK = ~BOUND_INDEX_MASK;  // 0xFFFFFFFFFFE00000
constexpr uint64_t UPPER_BOUND_BIT = 1ull << 16;
static_assert(MOVE_INDEX_MASK == MOVE_MASK, "a move fills exactly the index bits of its entry");

// MOVE_TABLE_SIZE and BOUND_TABLE_SIZE entries, allocated once, on the first
// clear at start-up, and kept until the program ends.
extern uint64_t* moveTable;
extern uint64_t* boundTable;

void clearHashTables();

// How full the tables are, in permille: the share of used entries among the
// first 1,000 of each (an empty entry is 0), as front ends show it.
int hashFullPermille();

// The side to move enters the bound key through the depth key, so the flag
// key is always the white-to-move one.
inline uint64_t boundKey(int depth, int side) {
  return board.pieceKey ^ zobristKeys[0x400 + board.boardFlags] ^ zobristKeys[0x800 + 2 * depth + side];
}

// Start loading the entries that a node of this depth and side will probe in
// the current position, so that the memory latency overlaps the work in
// between. Only hints: they change no result.
inline void prefetchBoundEntry(int depth, int side) {
#if defined(__GNUC__)
  __builtin_prefetch(&boundTable[boundKey(depth, side) & BOUND_INDEX_MASK]);
#else
  (void)depth;
  (void)side;
#endif
}

inline void prefetchMoveEntry(int side) {
#if defined(__GNUC__)
  __builtin_prefetch(&moveTable[positionKey(side) & MOVE_INDEX_MASK]);
#else
  (void)side;
#endif
}

inline Move probeMoveTable(uint64_t key) {
  const uint64_t e = moveTable[key & MOVE_INDEX_MASK];
  return ((e ^ key) & MOVE_CHECK_MASK) ? 0 : static_cast<Move>(e & MOVE_INDEX_MASK);
}

inline void storeMoveTable(uint64_t key, Move m) { moveTable[key & MOVE_INDEX_MASK] = (key & MOVE_CHECK_MASK) | m; }

// Returns 1 on a match and gives the score and whether it is an upper bound.
inline int probeBoundTable(uint64_t key, int* score, int* upper) {
  const uint64_t e = boundTable[key & BOUND_INDEX_MASK];
  if ((e ^ key) & BOUND_CHECK_MASK) return 0;
  *score = static_cast<int>(e & 0xFFFF) - 0x8000;
  *upper = (e & UPPER_BOUND_BIT) != 0;
  return 1;
}

inline void storeBoundTable(uint64_t key, int score, int upper) {
  boundTable[key & BOUND_INDEX_MASK] =
      (key & BOUND_CHECK_MASK) | (upper ? UPPER_BOUND_BIT : 0) | static_cast<uint64_t>(score + 0x8000);
}
