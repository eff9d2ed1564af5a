// The two direct-mapped hash tables of the search: the move table (best move
// per position) and the bound table (upper/lower bounds per position, side and
// remaining depth). Both always overwrite; neither is cleared after start-up
// unless asked. Every search thread reads and writes them, each entry whole,
// through relaxed atomic 64-bit accesses: an entry carries its own check bits,
// so a thread sees either the old or the new entry, never a mix.
#pragma once

#include <cstdint>

#include "board/board_state.h"
#include "platform/relaxed_word.h"

constexpr int DEFAULT_MOVE_TABLE_BITS = 22;
constexpr int DEFAULT_BOUND_TABLE_BITS = 21;
// The check bits stay those of the default sizes whatever the table sizes:
// a smaller table leaves the key bits between its index and the check
// unverified, a larger one checks some index bits twice.
constexpr uint64_t MOVE_CHECK_MASK = ~((1ull << DEFAULT_MOVE_TABLE_BITS) - 1);    // 0xFFFFFFFFFFC00000
constexpr uint64_t BOUND_CHECK_MASK = ~((1ull << DEFAULT_BOUND_TABLE_BITS) - 1);  // 0xFFFFFFFFFFE00000
constexpr uint64_t UPPER_BOUND_BIT = 1ull << 16;
static_assert(~MOVE_CHECK_MASK == MOVE_MASK, "a move fills exactly the bits below the check");

// The "Hash" budget in megabytes shared by both tables, 2:1, each the largest
// power of two that fits: 48 gives 32 MB and 16 MB.
constexpr int DEFAULT_HASH_MB = 48;
constexpr int MIN_HASH_MB = 1;
constexpr int MAX_HASH_MB = 65536;

// The budget the tables were last sized for (the first clear at start-up
// sizes them for it).
extern int hashMegabytes;

// Allocated on the first clear at start-up and again only by resizeHashTables.
extern uint64_t* moveTable;
extern uint64_t* boundTable;
extern uint64_t moveIndexMask;   // entries - 1
extern uint64_t boundIndexMask;

// Zeroes both tables; the first call allocates them for hashMegabytes, or for
// the default budget (with a message on standard error) when that fails.
void clearHashTables();

// How full the tables are, in permille: the share of used entries among the
// first 1,000 of each (an empty entry is 0), as front ends show it.
int hashFullPermille();
// Gives the tables the sizes of a budget of megabytes (clamped to
// MIN_HASH_MB..MAX_HASH_MB), zeroed; nothing changes when the sizes are those
// the tables have. Returns 0 when the memory cannot be had: the old tables
// stay as they were. Never while a search runs.
int resizeHashTables(int megabytes);

// A budget brought into MIN_HASH_MB..MAX_HASH_MB.
int clampHashMegabytes(int megabytes);

// Bytes of the two tables a budget gives.
void hashTableBytes(int megabytes, uint64_t* moveBytes, uint64_t* boundBytes);

inline uint64_t loadEntry(uint64_t* table, uint64_t index) {
  return relaxedLoad(&table[index]);
}

inline void storeEntry(uint64_t* table, uint64_t index, uint64_t e) {
  relaxedStore(&table[index], e);
}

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
  __builtin_prefetch(&boundTable[boundKey(depth, side) & boundIndexMask]);
#else
  (void)depth;
  (void)side;
#endif
}

inline void prefetchMoveEntry(int side) {
#if defined(__GNUC__)
  __builtin_prefetch(&moveTable[positionKey(side) & moveIndexMask]);
#else
  (void)side;
#endif
}

inline Move probeMoveTable(uint64_t key) {
  const uint64_t e = loadEntry(moveTable, key & moveIndexMask);
  return ((e ^ key) & MOVE_CHECK_MASK) ? 0 : static_cast<Move>(e & MOVE_MASK);
}

inline void storeMoveTable(uint64_t key, Move m) {
  storeEntry(moveTable, key & moveIndexMask, (key & MOVE_CHECK_MASK) | static_cast<uint64_t>(m));
}

// Returns 1 on a match and gives the score and whether it is an upper bound.
inline int probeBoundTable(uint64_t key, int* score, int* upper) {
  const uint64_t e = loadEntry(boundTable, key & boundIndexMask);
  if ((e ^ key) & BOUND_CHECK_MASK) return 0;
  *score = static_cast<int>(e & 0xFFFF) - 0x8000;
  *upper = (e & UPPER_BOUND_BIT) != 0;
  return 1;
}

inline void storeBoundTable(uint64_t key, int score, int upper) {
  storeEntry(boundTable, key & boundIndexMask,
             (key & BOUND_CHECK_MASK) | (upper ? UPPER_BOUND_BIT : 0) | static_cast<uint64_t>(score + 0x8000));
}
