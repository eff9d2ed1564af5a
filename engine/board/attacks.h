// Attack tables (filled once at start-up by attack_tables.cpp) and the attack
// queries on the global position: attacked squares, attackers, checkers, pins.
#pragma once

#include "board/bits.h"

#if defined(__BMI2__) && !defined(QUORVANE_NO_PEXT)
#include <immintrin.h>
#endif

// Line kinds, the first index of the slider tables.
constexpr int RANK_LINE = 0;
constexpr int FILE_LINE = 1;
constexpr int DIAG_LINE = 2;       // a1-h8 direction
constexpr int ANTI_DIAG_LINE = 3;  // a8-h1 direction

extern Bitboard diagMask[64];
extern Bitboard antiDiagMask[64];
extern Bitboard lineAttacks[4][64][128];
extern Bitboard lineXrays[4][64][128];
extern Bitboard knightAttacks[64];
extern Bitboard kingAttacks[64];
extern Bitboard pawnPush[2][64];
extern Bitboard pawnAttacks[6][64];  // rows: 0/1 both captures, 2/3 a1-h8 only, 4/5 a8-h1 only

constexpr int knightOffsets[8] = {-17, -10, 6, 15, 17, 10, -6, -15};
constexpr int kingOffsets[8] = {-9, -1, 7, 8, 9, 1, -7, -8};

void initLineMasks();
void initSliderTables();
void initLeaperTables();
void initPawnTables(int color);

// Start-up ray walker: mode 0/1 empty runs, 2 first blockers, 3 second blockers.
Bitboard lineScan(int kind, int sq, Bitboard occ, int mode);

// Occupancy patterns: the 7-bit index of a line's occupancy into the slider tables.
inline int rankPattern(Bitboard occ, int sq) { return static_cast<int>((occ >> (sq & 56)) & 126); }
inline int filePattern(Bitboard occ, int sq) {
  return static_cast<int>((((occ >> (sq & 7)) & 0x0101010101010101ull) * 0x0080402010080400ull) >> 57);
}
inline int diagPattern(Bitboard occ, int sq) {
  return static_cast<int>(((occ & diagMask[sq]) * 0x0202020202020202ull) >> 57);
}
inline int antiDiagPattern(Bitboard occ, int sq) {
  return static_cast<int>(((occ & antiDiagMask[sq]) * 0x0202020202020202ull) >> 57);
}

// With BMI2 the attack queries read a denser copy of the attack half,
// sliderAttacks[kind][sq][inner], indexed by the occupancy of the line's six
// inner squares gathered by one instruction (PEXT): a line's end squares
// never change an attack set, and the 7-bit patterns leave every other entry
// unused, so the copy fills each cache line the queries touch and saves the
// multiplications. Without BMI2 they read lineAttacks itself, and so they do
// with QUORVANE_NO_PEXT (CMake: -DQUORVANE_PEXT=OFF), for AMD processors
// before Zen 3, where PEXT is slow. (The rank's inner squares need no PEXT:
// a shift gathers them in the same order.)
#if defined(__BMI2__) && !defined(QUORVANE_NO_PEXT)
#define QUORVANE_PEXT_LINES 1
extern Bitboard sliderAttacks[4][64][64];
extern Bitboard innerLineMask[4][64];  // the line through sq without its end squares
inline int innerLinePattern(int kind, Bitboard occ, int sq) {
  return static_cast<int>(_pext_u64(occ, innerLineMask[kind][sq]));
}
inline Bitboard rankAttacks(int sq, Bitboard occ) {
  return sliderAttacks[RANK_LINE][sq][(occ >> ((sq & 56) + 1)) & 63];
}
inline Bitboard fileAttacks(int sq, Bitboard occ) {
  return sliderAttacks[FILE_LINE][sq][innerLinePattern(FILE_LINE, occ, sq)];
}
inline Bitboard diagAttacks(int sq, Bitboard occ) {
  return sliderAttacks[DIAG_LINE][sq][innerLinePattern(DIAG_LINE, occ, sq)];
}
inline Bitboard antiDiagAttacks(int sq, Bitboard occ) {
  return sliderAttacks[ANTI_DIAG_LINE][sq][innerLinePattern(ANTI_DIAG_LINE, occ, sq)];
}
#else
#define QUORVANE_PEXT_LINES 0
inline Bitboard rankAttacks(int sq, Bitboard occ) { return lineAttacks[RANK_LINE][sq][rankPattern(occ, sq)]; }
inline Bitboard fileAttacks(int sq, Bitboard occ) { return lineAttacks[FILE_LINE][sq][filePattern(occ, sq)]; }
inline Bitboard diagAttacks(int sq, Bitboard occ) { return lineAttacks[DIAG_LINE][sq][diagPattern(occ, sq)]; }
inline Bitboard antiDiagAttacks(int sq, Bitboard occ) {
  return lineAttacks[ANTI_DIAG_LINE][sq][antiDiagPattern(occ, sq)];
}
#endif
inline Bitboard rookAttacks(int sq, Bitboard occ) { return rankAttacks(sq, occ) | fileAttacks(sq, occ); }
inline Bitboard bishopAttacks(int sq, Bitboard occ) { return diagAttacks(sq, occ) | antiDiagAttacks(sq, occ); }

inline Bitboard rookXrays(int sq, Bitboard occ) {
  return lineXrays[RANK_LINE][sq][rankPattern(occ, sq)] | lineXrays[FILE_LINE][sq][filePattern(occ, sq)];
}
inline Bitboard bishopXrays(int sq, Bitboard occ) {
  return lineXrays[DIAG_LINE][sq][diagPattern(occ, sq)] |
         lineXrays[ANTI_DIAG_LINE][sq][antiDiagPattern(occ, sq)];
}

inline Bitboard occupied() { return board.byColor[0] | board.byColor[1]; }

// 1 when a piece of colour c ^ 1 attacks sq (kings and pawns included).
inline int squareAttacked(int sq, int c) {
  const Bitboard enemy = board.byColor[c ^ 1];
  const Bitboard occ = occupied();
  if (pawnAttacks[c][sq] & enemy & board.byType[PAWN]) return 1;
  if (knightAttacks[sq] & enemy & board.byType[KNIGHT]) return 1;
  if (kingAttacks[sq] & enemy & board.byType[KING]) return 1;
  const Bitboard straight = enemy & (board.byType[ROOK] | board.byType[QUEEN]);
  if (rankAttacks(sq, occ) & straight) return 1;
  if (fileAttacks(sq, occ) & straight) return 1;
  const Bitboard diagonal = enemy & (board.byType[BISHOP] | board.byType[QUEEN]);
  if (diagAttacks(sq, occ) & diagonal) return 1;
  if (antiDiagAttacks(sq, occ) & diagonal) return 1;
  return 0;
}

// Knights, bishops, rooks and queens of colour c ^ 1 that attack sq.
inline Bitboard attackersOf(int sq, int c) {
  const Bitboard occ = occupied();
  const Bitboard queens = board.byType[QUEEN];
  return (((board.byType[BISHOP] | queens) & bishopAttacks(sq, occ)) |
          ((board.byType[ROOK] | queens) & rookAttacks(sq, occ)) | (knightAttacks[sq] & board.byType[KNIGHT])) &
         board.byColor[c ^ 1];
}

// Every piece of colour c ^ 1 giving check to a king of colour c on sq.
inline Bitboard checkersOf(int sq, int c) {
  return attackersOf(sq, c) | (pawnAttacks[c][sq] & board.byColor[c ^ 1] & board.byType[PAWN]);
}

// Pieces of colour c ^ 1 standing alone between sq and a slider of colour c
// that moves along their common line.
// Most of the time no slider of c shares a line with sq at all; the empty
// board's lines, which need no table lookup for ranks and files, rule that
// out before the x-ray lookups.
inline Bitboard pinMask(int sq, int c) {
  const Bitboard occ = occupied();
  const Bitboard queens = board.byType[QUEEN];
  Bitboard pinned = 0;
  const Bitboard straight = (board.byType[ROOK] | queens) & board.byColor[c];
  const Bitboard straightLines = (0xFFull << (sq & 56)) | (0x0101010101010101ull << (sq & 7));
  Bitboard candidates = (straight & straightLines) ? rookXrays(sq, occ) & straight : 0;
  if (candidates) {
    const Bitboard between = rookAttacks(sq, occ) & board.byColor[c ^ 1];
    while (candidates) pinned |= rookAttacks(popLowBit(&candidates), occ) & between;
  }
  const Bitboard diagonal = (board.byType[BISHOP] | queens) & board.byColor[c];
  candidates = (diagonal & (diagMask[sq] | antiDiagMask[sq])) ? bishopXrays(sq, occ) & diagonal : 0;
  if (candidates) {
    const Bitboard between = bishopAttacks(sq, occ) & board.byColor[c ^ 1];
    while (candidates) pinned |= bishopAttacks(popLowBit(&candidates), occ) & between;
  }
  return pinned;
}
