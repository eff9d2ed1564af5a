// First generation stage for a colour not in check: every legal capture (en
// passant included) and every promotion to a queen, capturing or not.
//
// For a moment it makes each en-passant capture on the colour sets, to see
// whether it would leave the king attacked.
#include "board/board_state.h"
#include "movegen/append.h"
#include "movegen/movegen.h"

namespace {
// Queen promotions of unpinned pawns on the seventh rank: captures first,
// then the push.
inline void appendQueenPromotions(Bitboard pawns, int colour, Bitboard enemy, Bitboard occ, Move* list, int& count) {
  while (pawns) {
    const int s = takeLowSquare(pawns);
    const Move promotion = baseMove(s, PAWN, colour) | QUEEN << 12;
    appendMoves(promotion, pawnAttacks[colour][s] & enemy, list, count, true);
    appendMoves(promotion, pawnPush[colour][s] & ~occ, list, count, false);
  }
}

// The body is compiled once per colour, so that every colour test and mask
// below is a constant.
template <int colour>
void capturesFor(int kingSquare, Bitboard pinned, Move* list, int& listCount) {
  // A local count stays in a register; the list stores cannot alias it.
  int count = listCount;
  const Bitboard own = board.byColor[colour];
  const Bitboard enemy = board.byColor[colour ^ 1];
  const Bitboard occ = own | enemy;
  const Bitboard free = own & ~pinned;
  const Bitboard seventh = seventhRank(colour);
  const int enPassant = board.boardFlags & EP_MASK;

  // 1. The king, onto squares the enemy does not defend.
  appendKingMoves(baseMove(kingSquare, KING, colour), kingAttacks[kingSquare] & enemy, list, count, colour, true);

  // 2. Unpinned pawns: captures and queen promotions, en passant unless it
  // leaves the king attacked. Only pawns
  // with a capture are visited. The promoting pawns stand above every other
  // pawn for White and below for Black, so taking them as a group before or
  // after the others keeps the lowest-square-first order.
  const Bitboard pawns = free & board.byType[PAWN];
  if (colour == BLACK) appendQueenPromotions(pawns & seventh, colour, enemy, occ, list, count);
  const Bitboard enPassantTakers = enPassant ? pawnAttacks[colour ^ 1][enPassant] & pawns : 0;
  Bitboard pieces = pawnsAttacking(colour, pawns & ~seventh, enemy) | enPassantTakers;
  while (pieces) {
    const int s = takeLowSquare(pieces);
    Bitboard targets = pawnAttacks[colour][s] & enemy;
    if ((enPassantTakers & bitOf[s]) && enPassantLeavesKingSafe(s, enPassant, colour, kingSquare))
      targets |= bitOf[enPassant];
    appendMoves(baseMove(s, PAWN, colour), targets, list, count, true);
  }
  if (colour == WHITE) appendQueenPromotions(pawns & seventh, colour, enemy, occ, list, count);

  // 3. Pinned pawns capture only along a diagonal pin line; a file-pinned pawn
  // may still push to promote.
  const Bitboard pinnedTargets = enemy | (bitOf[enPassant] & (colour == WHITE ? 0x0000FF0000000000ull
                                                                               : 0x0000000000FF0000ull));
  pieces = pinned & board.byType[PAWN];
  while (pieces) {
    const int s = takeLowSquare(pieces);
    const int line = lineDirection(s, kingSquare);
    if (line == 8) continue;
    Bitboard targets = 0, push = 0;
    if (line == 16) push = pawnPush[colour][s] & ~occ;
    else targets = pawnAttacks[(line == 32 ? 2 : 4) + colour][s] & pinnedTargets;
    if (enPassant && (targets & bitOf[enPassant]) && !enPassantLeavesKingSafe(s, enPassant, colour, kingSquare))
      targets ^= bitOf[enPassant];
    if (bitOf[s] & seventh) {
      const Move promotion = baseMove(s, PAWN, colour) | QUEEN << 12;
      appendMoves(promotion, targets, list, count, true);
      appendMoves(promotion, push, list, count, false);
    } else {
      appendMoves(baseMove(s, PAWN, colour), targets, list, count, true);
    }
  }

  // 4-7. Unpinned knights, bishops, rooks, queens.
  pieces = free & board.byType[KNIGHT];
  while (pieces) {
    const int s = takeLowSquare(pieces);
    appendMoves(baseMove(s, KNIGHT, colour), knightAttacks[s] & enemy, list, count, true);
  }
  pieces = free & board.byType[BISHOP];
  while (pieces) {
    const int s = takeLowSquare(pieces);
    appendMoves(baseMove(s, BISHOP, colour), bishopAttacks(s, occ) & enemy, list, count, true);
  }
  pieces = free & board.byType[ROOK];
  while (pieces) {
    const int s = takeLowSquare(pieces);
    appendMoves(baseMove(s, ROOK, colour), rookAttacks(s, occ) & enemy, list, count, true);
  }
  pieces = free & board.byType[QUEEN];
  while (pieces) {
    const int s = takeLowSquare(pieces);
    appendMoves(baseMove(s, QUEEN, colour), (rookAttacks(s, occ) | bishopAttacks(s, occ)) & enemy, list, count,
                true);
  }

  // 8. Pinned sliders capture along their pin line, which can only mean
  // taking the pinner.
  pieces = pinned & (board.byType[BISHOP] | board.byType[ROOK] | board.byType[QUEEN]);
  while (pieces) {
    const int s = takeLowSquare(pieces);
    const int type = pieceTypeAt(s);
    const Bitboard targets = pinLineAttacks(s, type, kingSquare, occ);
    appendMoves(baseMove(s, type, colour), targets & enemy, list, count, true);
  }
  listCount = count;
}
}  // namespace

void generateCaptures(int colour, int kingSquare, Bitboard pinned, Move* list, int& listCount) {
  if (colour == WHITE) capturesFor<WHITE>(kingSquare, pinned, list, listCount);
  else capturesFor<BLACK>(kingSquare, pinned, list, listCount);
}
