// Draw rules: repetition and the fifty-move rule from the reversible-ply
// counter and the key history, insufficient material right after a capture;
// and the dead positions, where no sequence of moves can mate.
#include "board/make_move.h"

int drawByRule(uint64_t key, int count) {
  const int m = board.moveClock;
  const int p = m & HISTORY_MASK;
  const int n = m >> 10;
  if (n >= 4) {
    if (n >= 100) return 2;
    int hits = 0;
    const int lowest = p - n < 0 ? 0 : p - n;
    for (int i = p - 2; i >= lowest; i--) {
      if (keyHistory[i] == key && ++hits >= count) return 1;
    }
    return 0;
  }
  if (board.byType[PAWN] | board.byType[ROOK] | board.byType[QUEEN]) return 0;
  if (bitCount(board.byColor[WHITE]) > 2 || bitCount(board.byColor[BLACK]) > 2) return 0;
  return 3;
}

namespace {
constexpr Bitboard DARK_SQUARES = 0xAA55AA55AA55AA55ull;
}

bool deadPosition() {
  if (board.byType[PAWN] | board.byType[ROOK] | board.byType[QUEEN]) return false;
  const Bitboard minors = board.byType[KNIGHT] | board.byType[BISHOP];
  if (bitCount(minors) <= 1) return true;
  // Bishops of one square colour never reach the squares of the other
  // colour beside a king, so together they can never mate.
  const Bitboard bishops = board.byType[BISHOP];
  return bishops == minors && ((bishops & DARK_SQUARES) == 0 || (bishops & ~DARK_SQUARES) == 0);
}
