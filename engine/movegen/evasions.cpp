// Generation for a colour in check: king moves to safe squares, then (against
// a single checker) captures of the checker and interpositions on the line
// between checker and king. Pinned pieces never move here (their pin line
// meets the checking line only in the king's square), but for en-passant
// captures, which are each tried on the board.
//
// While it tests king moves it lifts the king off byColor, so that a slider's
// attack runs on through the king's square and a step back along the checking
// line is refused.
#include "board/board_state.h"
#include "movegen/append.h"
#include "movegen/movegen.h"

namespace {
// One pawn's move onto a square that captures the checker or blocks the check:
// four promotions from the seventh rank, otherwise a single move.
inline void appendPawnEvasion(int from, int to, int colour, int captured, Move* list, int& count) {
  const Move m = baseMove(from, PAWN, colour) | to << 6 | captured << 19;
  if (bitOf[from] & seventhRank(colour)) {
    appendMove(list, count, m | QUEEN << 12);
    appendMove(list, count, m | KNIGHT << 12);
    appendMove(list, count, m | ROOK << 12);
    appendMove(list, count, m | BISHOP << 12);
  } else {
    appendMove(list, count, m);
  }
}

// En-passant captures that leave the king safe. In a game they can answer
// only a check by the pawn that has just stepped; a position set up from FEN
// may have its en-passant square beside any check, where the capture may
// block a line through the target, take the checker, or do neither, and the
// capturing pawn may be pinned. Each capture is therefore tried on the board.
inline void appendEnPassantEvasions(int colour, int kingSquare, Move* list, int& count) {
  const int enPassant = board.boardFlags & EP_MASK;
  if (!enPassant) return;
  Bitboard takers = pawnAttacks[colour ^ 1][enPassant] & board.byColor[colour] & board.byType[PAWN];
  while (takers) {
    const int s = takeLowSquare(takers);
    if (enPassantLeavesKingSafe(s, enPassant, colour, kingSquare))
      appendMove(list, count, baseMove(s, PAWN, colour) | enPassant << 6 | EP_MARKER << 19);
  }
}
}  // namespace

int generateEvasions(Bitboard checkers, Bitboard notPinned, int colour, int kingSquare, Move* list, int& listCount) {
  // A local count stays in a register; the list stores cannot alias it.
  int count = listCount;
  // 1-5. King captures, then king steps, with the king lifted.
  const int checkerCount = bitCount(checkers);
  const Move kingBase = baseMove(kingSquare, KING, colour);
  const Bitboard occ = occupied();
  board.byColor[colour] ^= bitOf[kingSquare];
  appendKingMoves(kingBase, kingAttacks[kingSquare] & board.byColor[colour ^ 1], list, count, colour, true);
  appendKingMoves(kingBase, kingAttacks[kingSquare] & ~occ, list, count, colour, false);
  board.byColor[colour] ^= bitOf[kingSquare];

  // 6. Only the king can answer a double check (in a position set up from
  // FEN an en-passant capture may also do).
  if (checkerCount > 1) {
    appendEnPassantEvasions(colour, kingSquare, list, count);
    listCount = count;
    return checkerCount;
  }

  const Bitboard own = board.byColor[colour];
  const Bitboard ownPawns = own & board.byType[PAWN] & notPinned;
  const int checker = lowBitIndex(checkers);
  const int checkerType = pieceTypeAt(checker);

  // 7. Captures of the checker by unpinned pieces and pawns, lowest square first.
  Bitboard capturers = (attackersOf(checker, colour ^ 1) | (pawnAttacks[colour ^ 1][checker] & ownPawns)) & notPinned;
  while (capturers) {
    const int s = takeLowSquare(capturers);
    if (bitOf[s] & board.byType[PAWN]) appendPawnEvasion(s, checker, colour, checkerType, list, count);
    else appendMove(list, count, baseMove(s, pieceTypeAt(s), colour) | checker << 6 | checkerType << 19);
  }

  // 8. En passant takes a checking pawn that has just stepped two squares.
  appendEnPassantEvasions(colour, kingSquare, list, count);

  // 9. A knight or an adjacent checker leaves nothing to block.
  if ((knightAttacks[kingSquare] | kingAttacks[kingSquare]) & checkers) {
    listCount = count;
    return 1;
  }

  // 10. The empty squares between checker and king.
  Bitboard between;
  switch (lineDirection(checker, kingSquare)) {
    case 8: between = rankAttacks(kingSquare, occ) & rankAttacks(checker, occ); break;
    case 16: between = fileAttacks(kingSquare, occ) & fileAttacks(checker, occ); break;
    case 32: between = diagAttacks(kingSquare, occ) & diagAttacks(checker, occ); break;
    default: between = antiDiagAttacks(kingSquare, occ) & antiDiagAttacks(checker, occ); break;
  }
  between &= ~occ;

  // 11. Interpositions on each between square: pieces, then a pawn's single
  // step, then a pawn's double step over an empty square.
  const int behind = colour == WHITE ? -8 : 8;
  const Bitboard doubleStepRank = colour == WHITE ? 0x00000000FF000000ull : 0x000000FF00000000ull;
  while (between) {
    const int b = takeLowSquare(between);
    Bitboard blockers = attackersOf(b, colour ^ 1) & notPinned;
    while (blockers) {
      const int s = takeLowSquare(blockers);
      appendMove(list, count, baseMove(s, pieceTypeAt(s), colour) | b << 6);
    }
    const int p = b + behind;
    if (p < 0 || p > 63) continue;
    if (ownPawns & bitOf[p]) {
      appendPawnEvasion(p, b, colour, 0, list, count);
    } else if ((bitOf[b] & doubleStepRank) && !(occ & bitOf[p]) && (ownPawns & bitOf[p + behind])) {
      appendMove(list, count, baseMove(p + behind, PAWN, colour) | b << 6);
    }
  }
  listCount = count;
  return 1;
}
