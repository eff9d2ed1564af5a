// Square sets and distances the modern evaluation reads: files, ranks,
// square colours, ranks and squares seen from either side, pawn attack sets.
#pragma once

#include "board/bits.h"

constexpr Bitboard FILE_A = 0x0101010101010101ull;
constexpr Bitboard FILE_H = FILE_A << 7;
constexpr Bitboard RANK_1 = 0xFFull;
constexpr Bitboard DARK_SQUARES = 0xAA55AA55AA55AA55ull;

inline Bitboard fileOf(int sq) { return FILE_A << (sq & 7); }
inline Bitboard rankOf(int sq) { return RANK_1 << (sq & 56); }
inline Bitboard adjacentFiles(int sq) {
  const Bitboard f = fileOf(sq);
  return ((f & ~FILE_H) << 1) | ((f & ~FILE_A) >> 1);
}
inline int relativeRank(int c, int sq) { return c == WHITE ? sq >> 3 : 7 - (sq >> 3); }
inline int relativeSquare(int c, int sq) { return c == WHITE ? sq : sq ^ 56; }
// King moves from a to b on an empty board.
inline int distance(int a, int b) {
  const int df = (a & 7) - (b & 7), dr = (a >> 3) - (b >> 3);
  const int f = df < 0 ? -df : df, r = dr < 0 ? -dr : dr;
  return f > r ? f : r;
}
// Every square a pawn of colour c in pawns attacks.
inline Bitboard pawnAttackSet(int c, Bitboard pawns) {
  return c == WHITE ? ((pawns & ~FILE_A) << 7) | ((pawns & ~FILE_H) << 9)
                    : ((pawns & ~FILE_A) >> 9) | ((pawns & ~FILE_H) >> 7);
}
// The ranks strictly ahead of sq for colour c.
inline Bitboard forwardRanks(int c, int sq) {
  const int r = sq >> 3;
  if (c == WHITE) return r == 7 ? 0 : ~0ull << (8 * (r + 1));
  return r == 0 ? 0 : (1ull << (8 * r)) - 1;
}
