// The modern search's exchange test against its definition: the static
// exchange evaluation compared with the margin, once some enemy piece other
// than the king can take on the square with the mover gone. Every legal move
// (quiet moves, captures, en passant, promotions, king moves) of small trees
// below tactical positions, at the margins the search uses and around the
// piece values, where a bound test that is off by one would show.
#include <gtest/gtest.h>

#include <string>

#include "modern/exchange_filter.h"
#include "search/see.h"
#include "test_support.h"

namespace {
constexpr int margins[] = {-1300, -950, -951, -500, -480, -400, -300, -200, -190, -120, -100, -99,
                           -60,   -25,  -1,   0,    1,    99,   100,  101,  190,  290,  500,  950};

bool definitionOfExchangeBelow(Move m, int margin) {
  const int mover = moveColor(m), to = moveTo(m);
  board.byColor[mover] ^= bitOf[moveFrom(m)];
  const bool retaken = attackersOf(to, mover) || (pawnAttacks[mover][to] & board.byColor[mover ^ 1] & board.byType[PAWN]);
  board.byColor[mover] ^= bitOf[moveFrom(m)];
  return retaken && staticExchange(m) < margin;
}

}  // namespace

TEST(ModernExchange, AgreesWithTheExchangeEvaluationAtEveryMargin) {
  const char* const fens[] = {
      "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
      "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
      "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
      // Batteries on files and diagonals, pieces behind pieces, a king that
      // guards and one that takes.
      "2rr2k1/1b3ppp/pq2pn2/1p1n4/3P4/P1NBQN2/1P3PPP/2RR2K1 w - - 0 1",
      "3q1rk1/1b1r1ppp/p3pn2/1p6/3P4/1BN1QN2/PP3PPP/3RR1K1 b - - 0 1",
      "4k3/8/3p4/2p1p3/3P4/2Q1N3/3R4/3RK3 w - - 0 1",
      // En passant on both wings, promotions with captures.
      "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3",
      "1r2k2r/P1P3pp/8/8/8/8/p1p3PP/1R2K2R w Kk - 0 1",
  };
  for (const char* fen : fens) {
    setFen(fen);
    const BoardState before = board;
    std::string line;
    int failedMargin = 0;
    const long compared = checkEveryMove(board.sideToMove, 2, line, [&](Move m, int) {
      for (const int margin : margins) {
        if (exchangeBelow(m, margin) != definitionOfExchangeBelow(m, margin)) {
          failedMargin = margin;
          return false;
        }
      }
      return true;
    });
    EXPECT_GT(compared, 0) << fen << ": the exchange tests differ after" << line << " at margin " << failedMargin;
    EXPECT_TRUE(boardEquals(board, before)) << fen;
  }
}

// A king taking a defended piece (no legal move, but the test is defined for
// any move): the exchange evaluation brings nothing into line behind a king,
// here the bishop behind it, and the answer must still be the same.
TEST(ModernExchange, AKingTakingADefendedPieceAgrees) {
  setFen("4r2k/8/8/8/2B5/3K4/4p3/8 w - - 0 1");
  const Move m = encodeMove(squareOf("d3"), squareOf("e2"), 0, KING, WHITE, PAWN);
  for (const int margin : margins)
    EXPECT_EQ(exchangeBelow(m, margin), definitionOfExchangeBelow(m, margin)) << "margin " << margin;
}
