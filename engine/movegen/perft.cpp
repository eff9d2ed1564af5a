// Perft: counts the leaves of the legal move tree from the global position,
// and with divide on prints every root move with the count below it.
//
// Each level generates into its own slot, 63 - plies left, so the recursion
// never overwrites a list it is still walking and stays clear of the low
// slots that the search and the game use.
#include <cstdio>

#include "board/board_state.h"
#include "driver/move_text.h"
#include "movegen/movegen.h"

namespace {
unsigned long long countLeaves(int colour, int depth, bool divide) {
  const int slot = MAX_PLY - 1 - depth;
  generateMoves(checkersOf(board.kingSquare[colour], colour), colour, slot, true, true);
  const int count = moveListCount[slot];
  // The last ply is counted without being made.
  if (depth == 1) return static_cast<unsigned long long>(count);
  unsigned long long sum = 0;
  const Move* list = moveLists[slot];
  for (int i = 0; i < count; i++) {
    const Move m = list[i];
    makeMove(m, colour);
    const unsigned long long n = countLeaves(colour ^ 1, depth - 1, false);
    if (divide) {
      printMove(m);
      std::printf(" %llu\n", n);
    }
    unmakeMove(m, colour);
    sum += n;
  }
  return sum;
}
}  // namespace

// Depths below 1 count nothing; depths above 63 are counted as 63, the
// deepest that the slots can hold.
unsigned long long perftCount(int colour, int depth, bool divide) {
  if (depth < 1) return 0;
  if (depth > MAX_PLY - 1) depth = MAX_PLY - 1;
  return countLeaves(colour, depth, divide);
}
