// The modern evaluation: colour symmetry over the perft positions with the
// board untouched, each term pointing the right way (a worse placement of
// the same material scores lower), and the drawn endings it scales to
// nothing beside the won ones that look alike.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "modern/eval.h"
#include "test_support.h"

namespace {
std::string dataPath(const char* name) { return std::string(QUORVANE_DATA_DIR) + "/" + name; }

// Loading the FEN replaces the global board. The score is always asked for White, whatever side
// the FEN gives the move to, so scores of different positions can be compared directly.
int whiteScore(const char* fen) {
  setFen(fen);
  return modernEvaluate(WHITE);
}

TEST(ModernEval, MirroredPositionsScoreAlikeAndTheBoardIsUntouched) {
  const auto cases = loadPerftFile(dataPath("perft.epd"));
  // Without this an empty list would skip the loop and the test would pass having compared
  // nothing.
  ASSERT_FALSE(cases.empty());
  for (const PerftCase& p : cases) {
    SCOPED_TRACE(p.fen);
    setFen(p.fen.c_str());
    const BoardState before = board;
    // Both scores are taken before the board is compared, so one comparison covers both calls, and
    // before setFen below overwrites the position.
    const int white = modernEvaluate(WHITE), black = modernEvaluate(BLACK);
    EXPECT_TRUE(boardEquals(board, before));
    setFen(mirroredFen(p.fen).c_str());
    // Mirroring swaps the colours, so White's score must come back as Black's and Black's as
    // White's.
    EXPECT_EQ(modernEvaluate(BLACK), white);
    EXPECT_EQ(modernEvaluate(WHITE), black);
  }
}

// Each pair holds the same material; white's first placement is the better.
TEST(ModernEval, EachTermPointsTheRightWay) {
  struct Pair {
    const char* term;
    const char* better;
    const char* worse;
  };
  const Pair pairs[] = {
      {"passed pawn further up", "4k3/8/1P6/8/8/8/8/4K3 w - - 0 1", "4k3/8/8/8/8/1P6/8/4K3 w - - 0 1"},
      {"doubled pawns", "4k3/p7/8/8/8/8/PP6/4K3 w - - 0 1", "4k3/p7/8/8/8/1P6/1P6/4K3 w - - 0 1"},
      {"isolated pawn", "4k3/pp6/8/8/8/8/PP6/4K3 w - - 0 1", "4k3/pp6/8/8/8/8/P1P5/4K3 w - - 0 1"},
      {"bishop pair", "4k3/pppn4/8/8/8/8/PPP5/2B1KB2 w - - 0 1", "4k3/pppb4/8/8/8/8/PPP5/1NB1K3 w - - 0 1"},
      {"rook on the open file", "4k3/pp6/8/8/8/8/PP6/3RK3 w - - 0 1", "4k3/pp6/8/8/8/8/PP6/R3K3 w - - 0 1"},
      {"knight in the centre", "4k3/pp6/8/8/4N3/8/PP6/4K3 w - - 0 1", "4k3/pp6/8/8/8/8/PP6/N3K3 w - - 0 1"},
      {"pawn shelter", "r4rk1/ppp2ppp/8/8/8/8/PPP2PPP/R4RK1 w - - 0 1",
       "r4rk1/ppp2ppp/8/8/8/8/PPPPP2P/R4RK1 w - - 0 1"},
      {"a hanging knight", "4k3/pp6/8/3n4/8/3P4/PP6/4K3 w - - 0 1", "4k3/pp6/8/3n4/8/8/PP1P4/4K3 w - - 0 1"},
      {"king near its passed pawn", "8/8/4k3/8/1P6/1K6/8/8 w - - 0 1", "8/8/1k6/8/1P6/8/8/6K1 w - - 0 1"},
  };
  for (const Pair& p : pairs) {
    SCOPED_TRACE(p.term);
    // Equal scores fail as well. Only the order is checked, not the size of the gap, so weights
    // can change as long as the better placement stays ahead.
    EXPECT_GT(whiteScore(p.better), whiteScore(p.worse));
  }
}

TEST(ModernEval, DrawnMaterialScoresNearZeroAndWonMaterialDoesNot) {
  struct Ending {
    const char* name;
    const char* fen;
    bool drawn;
  };
  // Look-alikes differ in one decisive detail: the a-pawn promotes on a8, a light square, which
  // the dark-squared bishop from c1 can never cover but the light-squared one on d1 can.
  const Ending endings[] = {
      {"KNK", "8/8/3k4/8/8/2N5/8/4K3 w - - 0 1", true},
      {"KBK", "8/8/3k4/8/8/2B5/8/4K3 w - - 0 1", true},
      {"KNNK", "8/8/3k4/8/8/2N2N2/8/4K3 w - - 0 1", true},
      {"wrong bishop and rook pawn", "k7/8/8/P7/8/8/8/2B1K3 w - - 0 1", true},
      {"opposite bishops, a pawn up", "4k3/8/6b1/4p3/3PP3/8/8/2B1K3 w - - 0 1", true},
      {"KRK", "8/8/3k4/8/8/8/8/1R2K3 w - - 0 1", false},
      {"KBNK", "8/8/3k4/8/8/2BN4/8/4K3 w - - 0 1", false},
      {"right bishop and rook pawn", "k7/8/8/P7/8/8/8/3BK3 w - - 0 1", false},
      {"same-coloured bishops, two pawns up", "4k3/8/5b2/4p3/2PPP3/8/8/2B1K3 w - - 0 1", false},
  };
  for (const Ending& e : endings) {
    SCOPED_TRACE(e.name);
    const int score = whiteScore(e.fen);
    // White has the extra material in each ending. A drawn one must stay within 49 points of zero
    // on either side, a won one must reach at least 101 for White, and anything from 50 to 100
    // fails both.
    if (e.drawn) EXPECT_LT(std::abs(score), 50) << score;
    else EXPECT_GT(score, 100) << score;
  }
}
}  // namespace
