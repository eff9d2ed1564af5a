// The position key a move leads to, found without making the move, so that
// the search can ask for the child's table bucket while it still decides
// whether to play the move at all: the memory has longer to arrive. It must
// agree with makeMove to the bit (tests/modern_move_key_test.cpp walks a
// tree to check it); a key that disagreed would only fetch the wrong bucket,
// never change a search.
#pragma once

#include "board/board_state.h"
#include "board/make_move.h"

// positionKey(c ^ 1) as it will be after makeMove(m, c).
inline uint64_t keyAfterMove(Move m, int c) {
  const int from = moveFrom(m), to = moveTo(m), piece = movePiece(m), captured = moveCaptured(m);
  int rights = board.boardFlags & CASTLE_ALL;
  int flags = rights;
  uint64_t key = board.pieceKey ^ zobristKeys[pieceKeyIndex(c, piece, from)] ^
                 zobristKeys[pieceKeyIndex(c, piece, to)];
  if (captured) {
    if (captured == EP_MARKER) {
      key ^= zobristKeys[pieceKeyIndex(c ^ 1, PAWN, (to & 7) | (from & 56))];
    } else {
      key ^= zobristKeys[pieceKeyIndex(c ^ 1, captured, to)];
      if (captured == ROOK && rights) flags = rights &= castleMask[to];
    }
  }
  if (piece == PAWN) {
    if (((to ^ from) & 8) == 0) {
      flags = rights | (from ^ 24);
    } else if ((to & 56) == 0 || (to & 56) == 56) {
      const int promotion = movePromotion(m);
      key ^= zobristKeys[pieceKeyIndex(c, promotion, to)] ^ zobristKeys[pieceKeyIndex(c, PAWN, to)];
    }
  } else if (piece == KING) {
    flags = rights & ~(0x140 << c);
    if (((to ^ from) & 3) == 2) {
      const CastlingRook rook = castlingRook(to);
      key ^= zobristKeys[pieceKeyIndex(c, ROOK, rook.from)] ^ zobristKeys[pieceKeyIndex(c, ROOK, rook.to)];
    }
  } else if (piece == ROOK && rights) {
    flags = rights & castleMask[from];
  }
  return key ^ zobristKeys[0x400 | flags | (c ^ 1) << 11];
}
