// The one global position (BoardState), the packed history entry (UndoEntry),
// the 16-bit bit tables and the bit primitives used in every inner loop.
#pragma once

#include <cstdint>

#include "board/types.h"
#include "platform/search_thread_local.h"

struct BoardState {
  Bitboard byColor[2];
  Bitboard byType[8];   // both colours together; entries 0 and 4 stay empty
  int kingSquare[2];
  int sideToMove;
  int materialBalance;  // white minus black, kings count 0
  int boardFlags;       // bits 0-5 en-passant square, bits 6-9 castling rights
  int moveClock;        // bits 0-9 ply index, bits 10 and up reversible plies
  uint64_t pieceKey;
};

extern SEARCH_THREAD_LOCAL BoardState board;

// Bit tables (bitboard.cpp).
extern Bitboard bitOf[64];
extern uint8_t lowBitTable[65536];
extern uint8_t popTable[65536];

void initBitTables();  // lowBitTable and popTable
void initBitOf();

// The bit scan and the population count use the processor's instructions
// where the target has them (a bit scan on every x86-64 and ARM64, a
// population count with POPCNT or on ARM64; WebAssembly has both, which the
// browser turns into the processor's own) and the 16-bit tables elsewhere;
// both give the same numbers, so the choice never changes a move or a count.
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__aarch64__) || defined(__wasm__))
#define QUORVANE_HARDWARE_BITSCAN 1
#else
#define QUORVANE_HARDWARE_BITSCAN 0
#endif
#if defined(__GNUC__) && (defined(__POPCNT__) || defined(__aarch64__) || defined(__wasm__))
#define QUORVANE_HARDWARE_POPCOUNT 1
#else
#define QUORVANE_HARDWARE_POPCOUNT 0
#endif

// The table versions, also the reference that the tests compare with.
inline int lowBitIndexByTable(Bitboard b) {
  if (b & 0xFFFFFFFFull) {
    if (b & 0xFFFF) return lowBitTable[b & 0xFFFF];
    return lowBitTable[(b >> 16) & 0xFFFF] | 16;
  }
  if ((b >> 32) & 0xFFFF) return lowBitTable[(b >> 32) & 0xFFFF] | 32;
  return lowBitTable[b >> 48] | 48;
}

inline int bitCountByTable(Bitboard b) {
  return popTable[b & 0xFFFF] + popTable[(b >> 16) & 0xFFFF] + popTable[(b >> 32) & 0xFFFF] +
         popTable[b >> 48];
}

// Index of the lowest set bit of a non-empty set.
inline int lowBitIndex(Bitboard b) {
#if QUORVANE_HARDWARE_BITSCAN
  return __builtin_ctzll(b);
#else
  return lowBitIndexByTable(b);
#endif
}

// Takes the lowest square out of *b and returns it: sets are always walked
// upwards. Clearing the lowest bit with b & (b - 1) is the same as XORing
// in bitOf of its index.
inline int popLowBit(Bitboard* b) {
  int i = lowBitIndex(*b);
  *b &= *b - 1;
  return i;
}

inline int bitCount(Bitboard b) {
#if QUORVANE_HARDWARE_POPCOUNT
  return __builtin_popcountll(b);
#else
  return bitCountByTable(b);
#endif
}

inline Bitboard lowestBit(Bitboard b) { return b & (0 - b); }

// Piece type on sq, colour ignored; an empty square reads as the en-passant
// marker so that a pawn capture onto the en-passant square needs no special case.
inline int pieceTypeAt(int sq) {
  Bitboard b = bitOf[sq];
  if (board.byType[PAWN] & b) return PAWN;
  if (board.byType[KNIGHT] & b) return KNIGHT;
  if (board.byType[BISHOP] & b) return BISHOP;
  if (board.byType[ROOK] & b) return ROOK;
  if (board.byType[QUEEN] & b) return QUEEN;
  if (board.byType[KING] & b) return KING;
  return EP_MARKER;
}

// Piece type of a FEN/move letter; upper case is white, lower case black.
// Returns 0 and leaves *color alone when ch is no letter of "*PNK.BRQ".
inline int letterToType(char ch, int* color) {
  for (int i = 1; i < 8; i++) {
    if (ch == pieceLetters[i]) {
      *color = WHITE;
      return i;
    }
    if (ch == pieceLetters[i] + 32) {
      *color = BLACK;
      return i;
    }
  }
  return 0;
}

// Line kind of two squares known to share a line, as a single bit (8, 16, 32, 64)
// so callers can combine it with flags of their own in bits 0-2.
inline int lineDirection(int a, int b) {
  int x = a ^ b;
  if ((x & 56) == 0) return 8;
  if ((x & 7) == 0) return 16;
  if ((a - b) % 9 == 0) return 32;
  return 64;
}

// UndoEntry: moveClock (17 bits) | boardFlags << 17 | (material + 0x4000) << 27 | move << 42.
using UndoEntry = uint64_t;

// A reversible-ply counter above 127 does not fit the 17-bit clock field; it is
// stored as 127 so that the ply index and the other fields stay intact.
inline UndoEntry packUndo(int moveClock, int boardFlags, int materialBalance, Move move) {
  uint64_t clock = static_cast<uint32_t>(moveClock);
  if (clock > 0x1FFFF) clock = (clock & HISTORY_MASK) | (127u << 10);
  return clock | static_cast<uint64_t>(boardFlags & 0x3FF) << 17 |
         static_cast<uint64_t>((materialBalance + 0x4000) & 0x7FFF) << 27 |
         static_cast<uint64_t>(move & MOVE_MASK) << 42;
}
inline int undoClock(UndoEntry e) { return static_cast<int>(e & 0x1FFFF); }
inline int undoFlags(UndoEntry e) { return static_cast<int>((e >> 17) & 0x3FF); }
inline int undoMaterial(UndoEntry e) { return static_cast<int>((e >> 27) & 0x7FFF) - 0x4000; }
inline Move undoMove(UndoEntry e) { return static_cast<Move>(e >> 42); }
