// Draw rules: repetition and the fifty-move rule from the reversible-ply
// counter and the key history, insufficient material right after a capture.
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
