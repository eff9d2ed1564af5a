// STAND-IN UNTIL THE SEARCH LANDS: this file is replaced by the real
// iterative-deepening search. It plays the book move when the book has one,
// else the first legal move, so that the driver can be run and tested.
#include "search/think.h"

#include <cstdio>
#include <cstdlib>

#include "board/board_state.h"
#include "driver/book.h"
#include "driver/move_text.h"
#include "driver/root_moves.h"
#include "driver/settings.h"
#include "movegen/movegen.h"
#include "platform/clock.h"
#include "search/search_tables.h"

int thinkAndPlay(int depthLimit, int clock) {
  (void)depthLimit;
  (void)clock;
  if (pondering) {
    pondering = 0;
    if (ponderMove) {
      takeBackLastMove();
      ponderMove = 0;
      return engineSide != board.sideToMove ? 1 : 0;
    }
  }
  std::srand(static_cast<unsigned>(wallClockMs()));
  const int side = board.sideToMove;
  Move move = bookActive ? chooseBookMove(side) : 0;
  if (!move) {
    generateMoves(checkersOf(board.kingSquare[side], side), side, 0, true, true);
    if (moveListCount[0] == 0) return -1;
    move = moveLists[0][0];
  }
  pvTable[0][0] = move;
  pvTable[0][1] = 0;
  pvLength[0] = 1;
  std::printf("move ");
  printMove(move);
  std::printf("\n");
  return playMoveAtRoot(move);
}
