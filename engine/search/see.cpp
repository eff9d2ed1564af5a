// Static exchange evaluation by a swap list: every recapture the attacker set
// allows is played out on byColor, then the list is folded back so that each
// side may stop before a losing recapture.
#include "search/see.h"

#include "board/board_state.h"

namespace {
// 30 non-king pieces at most can take part (sixteen per colour on the board);
// the loop bound keeps the list safe even if that were ever exceeded.
constexpr int GAIN_LIST_SIZE = 32;

constexpr int exchangeOrder[5] = {PAWN, KNIGHT, BISHOP, ROOK, QUEEN};
}  // namespace

int staticExchange(Move move) {
  const Bitboard savedColor[2] = {board.byColor[WHITE], board.byColor[BLACK]};
  const int from = moveFrom(move), to = moveTo(move);
  const int piece = movePiece(move), mover = moveColor(move);
  const Bitboard pawns = board.byType[PAWN];
  const Bitboard diagonalSliders = board.byType[BISHOP] | board.byType[QUEEN];
  const Bitboard straightSliders = board.byType[ROOK] | board.byType[QUEEN];

  int gain[GAIN_LIST_SIZE];
  gain[0] = pieceValue[moveCaptured(move)];
  int onSquare = pieceValue[piece];

  // Kings take no part: attackersOf leaves them out and no pawn set holds them.
  Bitboard attackers = attackersOf(to, BLACK) | attackersOf(to, WHITE) |
                       (pawnAttacks[BLACK][to] & pawns & savedColor[WHITE]) |
                       (pawnAttacks[WHITE][to] & pawns & savedColor[BLACK]);

  board.byColor[mover] &= ~bitOf[from];
  Bitboard occ = occupied();
  if (piece != KNIGHT && piece != KING) {
    const bool diagonalMove = ((from ^ to) & 7) && ((from ^ to) & 56);
    if (diagonalMove) attackers |= bishopAttacks(to, occ) & diagonalSliders;
    else attackers |= rookAttacks(to, occ) & straightSliders;
  }
  attackers &= occ;

  int side = mover ^ 1;
  int d = 1;
  while (attackers && d < GAIN_LIST_SIZE) {
    const Bitboard candidates = attackers & board.byColor[side];
    if (!candidates) break;
    int type = 0;
    Bitboard ofType = 0;
    for (int t : exchangeOrder) {
      ofType = candidates & board.byType[t];
      if (ofType) {
        type = t;
        break;
      }
    }
    if (!type) break;  // cannot happen while byType and byColor agree
    const int sq = lowBitIndex(ofType);
    board.byColor[side] ^= bitOf[sq];
    occ ^= bitOf[sq];
    // Whatever stood behind the piece on its line now reaches the square.
    if (type == PAWN || type == BISHOP || type == QUEEN) attackers |= bishopAttacks(to, occ) & diagonalSliders;
    if (type == ROOK || type == QUEEN) attackers |= rookAttacks(to, occ) & straightSliders;
    gain[d] = onSquare - gain[d - 1];
    d++;
    onSquare = pieceValue[type];
    side ^= 1;
    attackers &= occ;
  }

  for (int j = d - 1; j >= 1; j--)
    if (-gain[j] < gain[j - 1]) gain[j - 1] = -gain[j];

  board.byColor[WHITE] = savedColor[WHITE];
  board.byColor[BLACK] = savedColor[BLACK];
  return gain[0];
}
