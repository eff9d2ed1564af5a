// The key a move leads to, found before the move is made: it must be the
// key makeMove gives, for every kind of move (castling, en passant, double
// pushes, promotions, captures of a rook that may still castle).
#include <gtest/gtest.h>

#include <string>

#include "modern/move_key.h"
#include "movegen/movegen.h"
#include "test_support.h"

namespace {
// Compares both keys for every legal move of the tree below the position;
// returns the number of moves compared and stops at the first disagreement.
long compareKeys(int colour, int depth, std::string& line) {
  const int slot = MAX_PLY - 1 - depth;
  generateMoves(checkersOf(board.kingSquare[colour], colour), colour, slot, true, true);
  long compared = 0;
  for (int i = 0; i < moveListCount[slot]; i++) {
    const Move m = moveLists[slot][i];
    const uint64_t predicted = keyAfterMove(m, colour);
    makeMove(m, colour);
    std::string here = line;
    here += ' ';
    here += coordinateText(m);
    if (predicted != positionKey(colour ^ 1)) {
      line = here;
      unmakeMove(m, colour);
      return -1;
    }
    compared++;
    if (depth > 1) {
      std::string below = here;
      const long n = compareKeys(colour ^ 1, depth - 1, below);
      if (n < 0) {
        line = below;
        unmakeMove(m, colour);
        return -1;
      }
      compared += n;
    }
    unmakeMove(m, colour);
  }
  return compared;
}
}  // namespace

TEST(ModernMoveKey, AgreesWithMakeMoveOverWholeTrees) {
  const char* const fens[] = {
      // Castling both ways, rooks taken on their corners, en passant.
      "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
      // Promotions with and without capture, a rook on its corner taken by one.
      "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
      "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
      // An en-passant square already set, a pinned pawn beside it.
      "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
      "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3",
      "r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1",
  };
  for (const char* fen : fens) {
    setFen(fen);
    std::string line;
    const long compared = compareKeys(board.sideToMove, 3, line);
    EXPECT_GT(compared, 0) << fen << ": the keys differ after" << line;
  }
}
