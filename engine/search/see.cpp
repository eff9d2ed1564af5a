// Static exchange evaluation by a swap list: every recapture the attacker set
// allows is played out on copies of the colour sets, then the list is folded
// back so that each side may stop before a losing recapture.
#include "search/see.h"

#include "board/board_state.h"

namespace {
// 30 non-king pieces at most can take part (sixteen per colour on the board);
// the loop bound keeps the list safe even if that were ever exceeded.
constexpr int GAIN_LIST_SIZE = 32;

constexpr int exchangeOrder[5] = {PAWN, KNIGHT, BISHOP, ROOK, QUEEN};
}  // namespace

int playOutExchange(int to, int side, Bitboard attackers, Bitboard occ, Bitboard colour[2], int victim,
                    int onSquare) {
  const Bitboard diagonalSliders = board.byType[BISHOP] | board.byType[QUEEN];
  const Bitboard straightSliders = board.byType[ROOK] | board.byType[QUEEN];
  int gain[GAIN_LIST_SIZE];
  gain[0] = victim;
  int d = 1;
  while (attackers && d < GAIN_LIST_SIZE) {
    const Bitboard candidates = attackers & colour[side];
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
    const Bitboard taker = lowestBit(ofType);
    colour[side] ^= taker;
    occ ^= taker;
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
  return gain[0];
}

int staticExchange(Move move) {
  const int from = moveFrom(move), to = moveTo(move);
  const int piece = movePiece(move), mover = moveColor(move);
  const Bitboard pawns = board.byType[PAWN];
  Bitboard colour[2] = {board.byColor[WHITE], board.byColor[BLACK]};

  // Kings take no part: attackersOf leaves them out and no pawn set holds them.
  Bitboard attackers = attackersOf(to, BLACK) | attackersOf(to, WHITE) |
                       (pawnAttacks[BLACK][to] & pawns & colour[WHITE]) |
                       (pawnAttacks[WHITE][to] & pawns & colour[BLACK]);

  colour[mover] &= ~bitOf[from];
  const Bitboard occ = colour[WHITE] | colour[BLACK];
  if (piece != KNIGHT && piece != KING) {
    const bool diagonalMove = ((from ^ to) & 7) && ((from ^ to) & 56);
    if (diagonalMove) attackers |= bishopAttacks(to, occ) & (board.byType[BISHOP] | board.byType[QUEEN]);
    else attackers |= rookAttacks(to, occ) & (board.byType[ROOK] | board.byType[QUEEN]);
  }
  attackers &= occ;
  return playOutExchange(to, mover ^ 1, attackers, occ, colour, pieceValue[moveCaptured(move)], pieceValue[piece]);
}
