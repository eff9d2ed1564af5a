// Legality of a single move word: the word must describe a move the position
// allows (right piece, right captured type, reachable target), and making it
// must not leave the mover's king attacked.
#include "movegen/legality.h"

namespace {
bool lastRank(int sq, int side) { return (sq >> 3) == (side == WHITE ? 7 : 0); }

// Decides castling from the right held, the rook still on its corner, the empty squares and the
// king's path. A king in check may not castle, and the king must stand on e1 (4) or e8 (60).
bool castlingAllowed(int from, int to, int side, Bitboard checkers) {
  if (checkers || from != (side == WHITE ? 4 : 60)) return false;
  const Bitboard occ = occupied();
  const Bitboard ownRooks = board.byType[ROOK] & board.byColor[side];
  const int base = side == WHITE ? 0 : 56;
  if (to == base + 6) {
    if (!(board.boardFlags & (side == WHITE ? CASTLE_WK : CASTLE_BK)) || !(ownRooks & bitOf[base + 7])) return false;
    if (occ & (bitOf[base + 5] | bitOf[base + 6])) return false;
    return !squareAttacked(base + 5, side) && !squareAttacked(base + 6, side);
  }
  if (to == base + 2) {
    if (!(board.boardFlags & (side == WHITE ? CASTLE_WQ : CASTLE_BQ)) || !(ownRooks & bitOf[base])) return false;
    // All three squares between rook and king must be empty, but only the two the king crosses or
    // lands on are tested for attack: for White b1 (1) may be attacked, d1 (3) and c1 (2) may not.
    if (occ & (bitOf[base + 1] | bitOf[base + 2] | bitOf[base + 3])) return false;
    return !squareAttacked(base + 3, side) && !squareAttacked(base + 2, side);
  }
  return false;
}

// Tests movement only, ignoring pins. It relies on moveIsLegal having already matched the captured
// field to the target square.
bool reachable(Move m, int side, Bitboard checkers) {
  const int from = moveFrom(m), to = moveTo(m), piece = movePiece(m), captured = moveCaptured(m);
  const Bitboard occ = occupied();
  switch (piece) {
    case PAWN: {
      const int forward = side == WHITE ? 8 : -8;
      if (lastRank(to, side) ? (movePromotion(m) != KNIGHT && movePromotion(m) != BISHOP &&
                                movePromotion(m) != ROOK && movePromotion(m) != QUEEN)
                             : movePromotion(m) != 0)
        return false;
      // En passant also passes here, since its marker makes captured non-zero.
      if (captured) return (pawnAttacks[side][from] & bitOf[to]) != 0;
      if (to == from + forward) return true;  // target known empty
      const bool secondRank = (from >> 3) == (side == WHITE ? 1 : 6);
      return secondRank && to == from + 2 * forward && !(occ & bitOf[from + forward]);
    }
    case KNIGHT: return (knightAttacks[from] & bitOf[to]) != 0;
    case BISHOP: return (bishopAttacks(from, occ) & bitOf[to]) != 0;
    case ROOK: return (rookAttacks(from, occ) & bitOf[to]) != 0;
    case QUEEN: return ((rookAttacks(from, occ) | bishopAttacks(from, occ)) & bitOf[to]) != 0;
    case KING:
      if (kingAttacks[from] & bitOf[to]) return true;
      // Castling is no king step, so it gets here only after the attack table has refused the
      // target.
      return captured == 0 && castlingAllowed(from, to, side, checkers);
    default: return false;
  }
}
}  // namespace

// Cheap checks of the word against the board come first, because the move is made on the board
// only once its fields are known to fit.
int moveIsLegal(Move m, int side, Bitboard checkers) {
  if (m <= 0 || (m & ~MOVE_MASK) || moveColor(m) != side) return 0;
  const int from = moveFrom(m), to = moveTo(m), piece = movePiece(m), captured = moveCaptured(m);
  if (from == to || !(board.byColor[side] & bitOf[from]) || pieceTypeAt(from) != piece) return 0;
  if (piece != PAWN && movePromotion(m)) return 0;
  if (board.byColor[side] & bitOf[to]) return 0;
  if (board.byColor[side ^ 1] & bitOf[to]) {
    if (captured != pieceTypeAt(to) || captured == KING) return 0;
  } else if (captured == EP_MARKER) {
    const int ep = board.boardFlags & EP_MASK;
    if (piece != PAWN || ep == 0 || to != ep) return 0;
    // The victim stands on the target's file and the mover's rank: from e5 (36) to d6 (43) gives 3
    // | 32 = 35, d5.
    const int victim = (to & 7) | (from & 56);
    if (!(board.byType[PAWN] & board.byColor[side ^ 1] & bitOf[victim])) return 0;
  } else if (captured != 0) {
    return 0;
  }
  if (!reachable(m, side, checkers)) return 0;

  // Make the move, look at the own king, take it back.
  const int flags = board.boardFlags, clock = board.moveClock, material = board.materialBalance;
  // This trial catches what reachable ignores: pinned pieces, unanswered checks, and lines opened
  // by en passant.
  applyMove(m, side);
  const int safe = !squareAttacked(board.kingSquare[side], side);
  applyMove(m, side);
  // The second applyMove puts the pieces back; these three fields are restored from the saved
  // copies.
  board.boardFlags = flags;
  board.moveClock = clock;
  board.materialBalance = material;
  return safe;
}
