// The history stack, the key history, the castling masks and the take-back of
// a game move.
#include "board/make_move.h"

SEARCH_THREAD_LOCAL UndoEntry undoStack[HISTORY_SIZE];
SEARCH_THREAD_LOCAL uint64_t keyHistory[HISTORY_SIZE];
int castleMask[64];

void initCastleMask() {
  for (int& mask : castleMask) mask = 0x3FF;
  castleMask[7] = 0x3FF & ~CASTLE_WK;
  castleMask[63] = 0x3FF & ~CASTLE_BK;
  castleMask[0] = 0x3FF & ~CASTLE_WQ;
  castleMask[56] = 0x3FF & ~CASTLE_BQ;
}

int setupPlyIndex;

int takeBackLastMove() {
  // Below the set-up position the history stack holds nothing of this game.
  if ((board.moveClock & HISTORY_MASK) <= setupPlyIndex) return 0;
  board.sideToMove ^= 1;
  const UndoEntry e = undoStack[undoIndexOfLastMove()];
  applyMove(undoMove(e), board.sideToMove);
  restoreFromUndo(e);
  return 1;
}
