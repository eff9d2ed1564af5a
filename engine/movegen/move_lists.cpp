// The per-ply move lists and the entry point that fills one slot with the
// legal moves of a colour: evasions in check, else captures then quiet moves.
#include "board/board_state.h"
#include "movegen/movegen.h"

SEARCH_THREAD_LOCAL Move moveLists[MAX_PLY][MAX_MOVES];
SEARCH_THREAD_LOCAL int moveListCount[MAX_PLY];

int generateMoves(Bitboard checkers, int colour, int slot, bool wantCaptures, bool wantQuiets) {
  const int kingSquare = board.kingSquare[colour];
  const Bitboard pinned = pinMask(kingSquare, colour ^ 1);
  Move* list = moveLists[slot];
  int& count = moveListCount[slot];
  count = 0;
  if (checkers) return generateEvasions(checkers, ~pinned, colour, kingSquare, list, count);
  if (wantCaptures) generateCaptures(colour, kingSquare, pinned, list, count);
  if (wantQuiets) generateQuiets(0, colour, kingSquare, pinned, list, count);
  return count;
}
