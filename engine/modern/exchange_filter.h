// The modern search's exchange test, with a cheap test in front of the
// static exchange evaluation: a move whose square no enemy pawn, knight,
// bishop, rook or queen reaches (with the mover gone from its square, so that
// a slider behind it counts) cannot lose material by exchange there, and the
// exchange is not worth playing out.
#pragma once

#include "board/board_state.h"
#include "search/see.h"

inline bool opponentCanRecapture(Move m) {
  const int to = moveTo(m), mover = moveColor(m), them = mover ^ 1;
  const Bitboard enemy = board.byColor[them];
  if (pawnAttacks[mover][to] & enemy & board.byType[PAWN]) return true;
  if (knightAttacks[to] & enemy & board.byType[KNIGHT]) return true;
  const Bitboard occ = occupied() ^ bitOf[moveFrom(m)];
  const Bitboard queens = board.byType[QUEEN];
  return (bishopAttacks(to, occ) & enemy & (board.byType[BISHOP] | queens)) ||
         (rookAttacks(to, occ) & enemy & (board.byType[ROOK] | queens));
}

// The exchange on the move's square comes out below margin for the mover.
inline bool exchangeBelow(Move m, int margin) { return opponentCanRecapture(m) && staticExchange(m) < margin; }
