// The key a move leads to, found before the move is made: it must be the
// key makeMove gives, for every kind of move (castling, en passant, double
// pushes, promotions, captures of a rook that may still castle).
#include <gtest/gtest.h>

#include <string>

#include "board/make_move.h"
#include "modern/move_key.h"
#include "test_support.h"

namespace {
bool keyAgrees(Move m, int colour) {
  const uint64_t predicted = keyAfterMove(m, colour);
  makeMove(m, colour);
  const bool agrees = predicted == positionKey(colour ^ 1);
  unmakeMove(m, colour);
  return agrees;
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
    const long compared = checkEveryMove(board.sideToMove, 3, line, keyAgrees);
    EXPECT_GT(compared, 0) << fen << ": the keys differ after" << line;
  }
}
