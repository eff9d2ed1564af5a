// Endgame knowledge of the modern evaluation: the scale factor of the
// stronger side's end-game score in endings that are drawn or nearly so.
#include "modern/endgame_scale.h"

#include "board/board_state.h"
#include "modern/eval_score.h"
#include "modern/square_sets.h"

namespace {
constexpr int MINOR_VALUE = 330;
constexpr int SCALE_NO_PAWNS_SMALL_EDGE = 12;
constexpr int SCALE_OPPOSITE_BISHOPS_ONLY = 18;
constexpr int SCALE_OPPOSITE_BISHOPS_PAWN_UP = 32;
constexpr int SCALE_OPPOSITE_BISHOPS_WITH_PIECES = 48;
constexpr int SCALE_KNIGHTS_AGAINST_PAWNS = 8;

int pieceMaterial(int c) {
  const Bitboard own = board.byColor[c];
  return 320 * bitCount(own & board.byType[KNIGHT]) + 330 * bitCount(own & board.byType[BISHOP]) +
         500 * bitCount(own & board.byType[ROOK]) + 950 * bitCount(own & board.byType[QUEEN]);
}

// Pawns all on one rook file, a bishop or no piece beside them, and the
// weaker king on or next to the queening square which the bishop never
// covers: the pawn cannot be brought home.
bool wrongRookPawn(int strong) {
  const Bitboard pawns = board.byColor[strong] & board.byType[PAWN];
  const Bitboard pieces = board.byColor[strong] & ~pawns & ~board.byType[KING];
  if (!pawns || (pieces & ~board.byType[BISHOP]) || bitCount(pieces) > 1) return false;
  const Bitboard file = (pawns & ~FILE_A) == 0 ? FILE_A : (pawns & ~FILE_H) == 0 ? FILE_H : 0;
  if (!file) return false;
  const int queening = strong == WHITE ? 56 + lowBitIndex(file) : lowBitIndex(file);
  if (pieces) {
    const bool bishopDark = (pieces & DARK_SQUARES) != 0;
    const bool cornerDark = (bitOf[queening] & DARK_SQUARES) != 0;
    if (bishopDark == cornerDark) return false;
  }
  return distance(board.kingSquare[strong ^ 1], queening) <= 1;
}
}  // namespace

int endgameScale(int strong) {
  const int weak = strong ^ 1;
  const Bitboard strongPawns = board.byColor[strong] & board.byType[PAWN];
  const Bitboard weakPawns = board.byColor[weak] & board.byType[PAWN];
  const int strongMaterial = pieceMaterial(strong), weakMaterial = pieceMaterial(weak);

  if (!strongPawns) {
    // A lone minor piece never mates; two knights cannot force it either.
    if (strongMaterial <= MINOR_VALUE) return 0;
    const Bitboard strongPieces = board.byColor[strong] & ~board.byType[KING];
    if (strongPieces == (strongPieces & board.byType[KNIGHT]) && bitCount(strongPieces) <= 2)
      return weakPawns ? SCALE_KNIGHTS_AGAINST_PAWNS : 0;
    if (strongMaterial - weakMaterial <= MINOR_VALUE) return SCALE_NO_PAWNS_SMALL_EDGE;
  }

  if (wrongRookPawn(strong)) return 0;

  const Bitboard bishops = board.byType[BISHOP];
  const Bitboard strongBishops = board.byColor[strong] & bishops, weakBishops = board.byColor[weak] & bishops;
  if (bitCount(strongBishops) == 1 && bitCount(weakBishops) == 1 &&
      ((strongBishops & DARK_SQUARES) != 0) != ((weakBishops & DARK_SQUARES) != 0)) {
    const Bitboard others = board.byType[KNIGHT] | board.byType[ROOK] | board.byType[QUEEN];
    if (others) return SCALE_OPPOSITE_BISHOPS_WITH_PIECES;
    return bitCount(strongPawns) - bitCount(weakPawns) <= 1 ? SCALE_OPPOSITE_BISHOPS_ONLY
                                                             : SCALE_OPPOSITE_BISHOPS_PAWN_UP;
  }
  return SCALE_NORMAL;
}
