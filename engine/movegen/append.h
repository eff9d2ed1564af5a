// Appenders shared by the three generation stages: they turn a base move word
// and a set of target squares into list entries, lowest target first.
//
// Every entry goes through appendMove, which refuses to write past the 256
// entries of a slot. No position reached in a game comes near that; a
// position set up from FEN with many queens comes closer, and should one ever
// have more moves, its list is cut at 256 instead of spilling into the next
// slot.
#pragma once

#include "board/board_state.h"

// Ranks seen from the mover: a pawn on its seventh rank promotes when it moves,
// one on its second rank may step two squares.
constexpr Bitboard RANK_2_SQUARES = 0x000000000000FF00ull;
constexpr Bitboard RANK_7_SQUARES = 0x00FF000000000000ull;

inline Bitboard seventhRank(int colour) { return colour == WHITE ? RANK_7_SQUARES : RANK_2_SQUARES; }
inline Bitboard secondRank(int colour) { return colour == WHITE ? RANK_2_SQUARES : RANK_7_SQUARES; }

// Takes the lowest square out of a set, as popLowBit does, but clears it with
// b & (b - 1) instead of a table load: this is the innermost loop of generation.
inline int takeLowSquare(Bitboard& b) {
  const int sq = lowBitIndex(b);
  b &= b - 1;
  return sq;
}

constexpr Bitboard FILE_A_SQUARES = 0x0101010101010101ull;
constexpr Bitboard FILE_H_SQUARES = FILE_A_SQUARES << 7;

// The pawns of colour that attack at least one square of targets.
inline Bitboard pawnsAttacking(int colour, Bitboard pawns, Bitboard targets) {
  if (colour == WHITE) return pawns & (((targets & ~FILE_H_SQUARES) >> 7) | ((targets & ~FILE_A_SQUARES) >> 9));
  return pawns & (((targets & ~FILE_H_SQUARES) << 9) | ((targets & ~FILE_A_SQUARES) << 7));
}

// Base word of a move: origin, piece type and mover's colour.
inline Move baseMove(int from, int piece, int colour) { return from | piece << 15 | colour << 18; }

// Attacks of a pinned slider along its pin line only; empty when the piece
// cannot move along that line (a bishop pinned on a rank or file, a rook
// pinned on a diagonal). The line kind (8, 16, 32, 64) is combined with the
// type's move bits (bit 1: straight, bit 0: diagonal).
inline Bitboard pinLineAttacks(int s, int type, int kingSquare, Bitboard occ) {
  switch (lineDirection(s, kingSquare) | (type & 3)) {
    case 8 | 2: case 8 | 3: return rankAttacks(s, occ);
    case 16 | 2: case 16 | 3: return fileAttacks(s, occ);
    case 32 | 1: case 32 | 3: return diagAttacks(s, occ);
    case 64 | 1: case 64 | 3: return antiDiagAttacks(s, occ);
    default: return 0;
  }
}

// An en-passant capture takes a pawn from a square that is neither its origin
// nor its target, so no pin test sees every line it can open to the own king
// (the rank both pawns leave, or a line the taken pawn alone blocked in a
// position set up from FEN). It is made on the colour sets alone and the king
// looked at; such captures are rare enough for this to cost nothing.
inline bool enPassantLeavesKingSafe(int from, int target, int colour, int kingSquare) {
  const Bitboard moved = bitOf[from] | bitOf[target];
  const Bitboard taken = bitOf[target ^ 8];
  board.byColor[colour] ^= moved;
  board.byColor[colour ^ 1] ^= taken;
  const bool safe = !squareAttacked(kingSquare, colour);
  board.byColor[colour] ^= moved;
  board.byColor[colour ^ 1] ^= taken;
  return safe;
}

inline void appendMove(Move* list, int& count, Move m) {
  if (count < MAX_MOVES) list[count++] = m;
}

// A set holds at most 64 squares, so a list with that much room left takes a
// whole set without a bound test per entry; only a list near its end tests
// each one.
constexpr int ROOM_FOR_A_SET = MAX_MOVES - 64;

// King moves to the targets that the enemy does not attack.
inline void appendKingMoves(Move baseWord, Bitboard targets, Move* list, int& count, int colour, bool withCaptured) {
  while (targets) {
    const int to = takeLowSquare(targets);
    if (squareAttacked(to, colour)) continue;
    appendMove(list, count, baseWord | to << 6 | (withCaptured ? pieceTypeAt(to) << 19 : 0));
  }
}

inline void appendMoves(Move baseWord, Bitboard targets, Move* list, int& count, bool withCaptured) {
  if (count <= ROOM_FOR_A_SET) {
    while (targets) {
      const int to = takeLowSquare(targets);
      list[count++] = baseWord | to << 6 | (withCaptured ? pieceTypeAt(to) << 19 : 0);
    }
    return;
  }
  while (targets) {
    const int to = takeLowSquare(targets);
    appendMove(list, count, baseWord | to << 6 | (withCaptured ? pieceTypeAt(to) << 19 : 0));
  }
}

// Promotions to each target: queen (if wanted), knight, rook, bishop.
inline void appendPromotions(int from, int colour, Bitboard targets, Move* list, int& count, bool withCaptured,
                             bool withQueen) {
  while (targets) {
    const int to = takeLowSquare(targets);
    const Move m = baseMove(from, PAWN, colour) | to << 6 | (withCaptured ? pieceTypeAt(to) << 19 : 0);
    if (withQueen) appendMove(list, count, m | QUEEN << 12);
    appendMove(list, count, m | KNIGHT << 12);
    appendMove(list, count, m | ROOK << 12);
    appendMove(list, count, m | BISHOP << 12);
  }
}
