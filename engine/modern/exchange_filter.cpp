// The modern search's exchange test, played out on copies of the colour sets.
#include "modern/exchange_filter.h"

#include "board/board_state.h"
#include "search/see.h"

bool exchangeBelow(Move m, int margin) {
  const int from = moveFrom(m), to = moveTo(m), piece = movePiece(m), mover = moveColor(m), them = mover ^ 1;
  const int victim = pieceValue[moveCaptured(m)];
  // Whatever follows, the mover keeps at least the victim less its own piece.
  if (victim - pieceValue[piece] >= margin) return false;

  const Bitboard fromBit = bitOf[from];
  const Bitboard occ = occupied() ^ fromBit;
  const Bitboard queens = board.byType[QUEEN];
  const Bitboard diagonal = board.byType[BISHOP] | queens, straight = board.byType[ROOK] | queens;
  const Bitboard pawns = board.byType[PAWN], knights = board.byType[KNIGHT];
  const Bitboard enemy = board.byColor[them];
  // Lines of a kind no piece moves along are not looked up (endings).
  const Bitboard bishopLines = diagonal ? bishopAttacks(to, occ) : 0;
  const Bitboard rookLines = straight ? rookAttacks(to, occ) : 0;
  if (!((pawnAttacks[mover][to] & enemy & pawns) | (knightAttacks[to] & enemy & knights) |
        (bishopLines & enemy & diagonal) | (rookLines & enemy & straight)))
    return false;
  // Once the square can be retaken, the mover keeps at most the victim.
  if (victim < margin) return true;

  // With the mover gone, the lines through the square reach every slider
  // that the evaluation's x-ray step would add behind it. (The evaluation
  // adds none behind a king; a king's exchange is worth its victim either
  // way, as taking a king's worth of nothing back gains nothing.)
  Bitboard colour[2] = {board.byColor[WHITE], board.byColor[BLACK]};
  colour[mover] ^= fromBit;
  Bitboard attackers = ((bishopLines & diagonal) | (rookLines & straight) | (knightAttacks[to] & knights) |
                        (pawnAttacks[BLACK][to] & pawns & colour[WHITE]) |
                        (pawnAttacks[WHITE][to] & pawns & colour[BLACK])) &
                       occ;
  return playOutExchange(to, them, attackers, occ, colour, victim, pieceValue[piece]) < margin;
}
