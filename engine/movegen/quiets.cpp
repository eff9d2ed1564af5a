// Second generation stage for a colour not in check: every legal non-capturing
// move, castling, and the promotions to knight, rook and bishop (capturing or
// not). Together with the capture stage it gives the whole legal move list.
#include "board/board_state.h"
#include "movegen/append.h"
#include "movegen/movegen.h"

namespace {
// One pawn's quiet moves: pushes (two steps from its second rank when both
// squares are free), or under-promotions when it stands on its seventh rank.
inline void appendPawnQuiets(int s, int colour, Bitboard empty, Bitboard captures, bool mayPush, Move* list,
                             int& count) {
  Bitboard pushes = mayPush ? pawnPush[colour][s] & empty : 0;
  if (bitOf[s] & seventhRank(colour)) {
    appendPromotions(s, colour, pushes, list, count, false, false);
    appendPromotions(s, colour, captures, list, count, true, false);
    return;
  }
  if (pushes && (bitOf[s] & secondRank(colour))) pushes |= pawnPush[colour][lowBitIndex(pushes)] & empty;
  appendMoves(baseMove(s, PAWN, colour), pushes, list, count, false);
}

// The corner rooks that may castle as far as the board's squares tell: the
// right is held and the squares between rook and king (f1 g1, or b1 c1 d1,
// and the same on rank 8) are empty. A bit of fixed masks, found once per
// generation, so that the rook loop tests one bit per rook.
template <int colour>
inline Bitboard castlingRooks(Bitboard occ) {
  constexpr int home = colour == WHITE ? 0 : 56;
  constexpr int kingSide = colour == WHITE ? CASTLE_WK : CASTLE_BK;
  constexpr int queenSide = colour == WHITE ? CASTLE_WQ : CASTLE_BQ;
  const int rights = board.boardFlags;
  Bitboard rooks = 0;
  if ((rights & kingSide) && !(occ & (0x60ull << home))) rooks |= bitOf[home + 7];
  if ((rights & queenSide) && !(occ & (0x0Eull << home))) rooks |= bitOf[home];
  return rooks;
}

// Castling with the rook that has just moved in the list, one of
// castlingRooks: the king's path must not be attacked.
// Kept out of line: castling is rare, and inlined it crowds the rook loop.
template <int colour>
[[gnu::noinline]] void appendCastling(int rookSquare, Move* list, int& count) {
  constexpr int home = colour == WHITE ? 0 : 56;
  if (rookSquare == home + 7) {
    if (!squareAttacked(home + 5, colour) && !squareAttacked(home + 6, colour))
      appendMove(list, count, baseMove(home + 4, KING, colour) | (home + 6) << 6);
  } else if (!squareAttacked(home + 3, colour) && !squareAttacked(home + 2, colour)) {
    appendMove(list, count, baseMove(home + 4, KING, colour) | (home + 2) << 6);
  }
}
}  // namespace

namespace {
// The body is compiled once per colour, so that every colour test and mask
// below is a constant.
template <int colour>
void quietsFor(Bitboard checkers, int kingSquare, Bitboard pinned, Move* list, int& listCount) {
  // A local count stays in a register; the list stores cannot alias it.
  int count = listCount;
  const Bitboard own = board.byColor[colour];
  const Bitboard enemy = board.byColor[colour ^ 1];
  const Bitboard occ = own | enemy;
  const Bitboard empty = ~occ;
  const Bitboard free = own & ~pinned;
  const Bitboard castlers = checkers == 0 ? castlingRooks<colour>(occ) : 0;

  // 1. The king, onto free squares the enemy does not attack.
  appendKingMoves(baseMove(kingSquare, KING, colour), kingAttacks[kingSquare] & empty, list, count, colour, false);

  // 2. Unpinned pawns. The pushes are found for all pawns at once and then
  // emitted pawn by pawn; the promoting pawns stand above every other pawn for
  // White and below for Black, so they go after or before the others. The
  // pushes are at most 56 (48 single steps, 8 double), so a list with room
  // for a set takes them all without a bound test.
  const Bitboard pawns = free & board.byType[PAWN];
  Bitboard pieces = pawns & seventhRank(colour);
  if (colour == BLACK) {
    while (pieces) {
      const int s = takeLowSquare(pieces);
      appendPawnQuiets(s, colour, empty, pawnAttacks[colour][s] & enemy, true, list, count);
    }
    const Bitboard single = ((pawns & ~seventhRank(colour)) >> 8) & empty;
    const Bitboard twice = ((single & 0x0000FF0000000000ull) >> 8) & empty;
    pieces = single << 8;
    if (count <= ROOM_FOR_A_SET) {
      while (pieces) {
        const int s = takeLowSquare(pieces);
        const Move m = baseMove(s, PAWN, colour);
        if (twice & bitOf[s - 16]) list[count++] = m | (s - 16) << 6;
        list[count++] = m | (s - 8) << 6;
      }
    }
    while (pieces) {
      const int s = takeLowSquare(pieces);
      const Move m = baseMove(s, PAWN, colour);
      if (twice & bitOf[s - 16]) appendMove(list, count, m | (s - 16) << 6);
      appendMove(list, count, m | (s - 8) << 6);
    }
  } else {
    const Bitboard single = ((pawns & ~seventhRank(colour)) << 8) & empty;
    const Bitboard twice = ((single & 0x0000000000FF0000ull) << 8) & empty;
    Bitboard movers = single >> 8;
    if (count <= ROOM_FOR_A_SET) {
      while (movers) {
        const int s = takeLowSquare(movers);
        const Move m = baseMove(s, PAWN, colour);
        list[count++] = m | (s + 8) << 6;
        if (twice & bitOf[s + 16]) list[count++] = m | (s + 16) << 6;
      }
    }
    while (movers) {
      const int s = takeLowSquare(movers);
      const Move m = baseMove(s, PAWN, colour);
      appendMove(list, count, m | (s + 8) << 6);
      if (twice & bitOf[s + 16]) appendMove(list, count, m | (s + 16) << 6);
    }
    while (pieces) {
      const int s = takeLowSquare(pieces);
      appendPawnQuiets(s, colour, empty, pawnAttacks[colour][s] & enemy, true, list, count);
    }
  }

  // 3. Pinned pawns: a file pin still lets the pawn push; a diagonal pin only
  // lets it capture the pinner, which here matters only as an under-promotion.
  pieces = pinned & board.byType[PAWN];
  while (pieces) {
    const int s = takeLowSquare(pieces);
    const int line = lineDirection(s, kingSquare);
    if (line == 8) continue;
    if (line == 16) appendPawnQuiets(s, colour, empty, 0, true, list, count);
    else appendPawnQuiets(s, colour, empty, pawnAttacks[(line == 32 ? 2 : 4) + colour][s] & enemy, false, list, count);
  }

  // 4. Unpinned knights.
  pieces = free & board.byType[KNIGHT];
  while (pieces) {
    const int s = takeLowSquare(pieces);
    appendMoves(baseMove(s, KNIGHT, colour), knightAttacks[s] & empty, list, count, false);
  }

  // 5. Unpinned rooks, each followed by the castling it makes possible: the
  // queen-side castling thus comes between the a-rook's and the h-rook's moves.
  pieces = free & board.byType[ROOK];
  while (pieces) {
    const int s = takeLowSquare(pieces);
    appendMoves(baseMove(s, ROOK, colour), rookAttacks(s, occ) & empty, list, count, false);
    if (castlers & bitOf[s]) appendCastling<colour>(s, list, count);
  }

  // 6-7. Unpinned bishops and queens.
  pieces = free & board.byType[BISHOP];
  while (pieces) {
    const int s = takeLowSquare(pieces);
    appendMoves(baseMove(s, BISHOP, colour), bishopAttacks(s, occ) & empty, list, count, false);
  }
  pieces = free & board.byType[QUEEN];
  while (pieces) {
    const int s = takeLowSquare(pieces);
    appendMoves(baseMove(s, QUEEN, colour), (rookAttacks(s, occ) | bishopAttacks(s, occ)) & empty, list, count,
                false);
  }

  // 8. Pinned sliders slide along their pin line, between king and pinner.
  pieces = pinned & (board.byType[BISHOP] | board.byType[ROOK] | board.byType[QUEEN]);
  while (pieces) {
    const int s = takeLowSquare(pieces);
    const int type = pieceTypeAt(s);
    const Bitboard targets = pinLineAttacks(s, type, kingSquare, occ);
    appendMoves(baseMove(s, type, colour), targets & empty, list, count, false);
  }
  listCount = count;
}
}  // namespace

void generateQuiets(Bitboard checkers, int colour, int kingSquare, Bitboard pinned, Move* list, int& listCount) {
  if (colour == WHITE) quietsFor<WHITE>(checkers, kingSquare, pinned, list, listCount);
  else quietsFor<BLACK>(checkers, kingSquare, pinned, list, listCount);
}
