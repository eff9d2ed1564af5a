// Position evaluation: worked positions for each term (pawn structure, pins,
// see-through mobility, king attack scaling, lone minor, centralisation), the
// colour symmetry over the perft positions, and that the board is untouched.
#include <gtest/gtest.h>

#include <string>

#include "eval/evaluate.h"
#include "test_support.h"

namespace {
// Pins the evaluator to hand-worked numbers, then checks properties that must hold whatever those
// numbers are. The tests load a position into the global board with setFen and read it back
// through evaluateSide and evaluatePosition, so each setup has to come before the calls that judge
// it. One table of positions drives both the direct and the colour-mirrored run, while the perft
// file widens the symmetry check to positions with no expected score.
std::string dataPath(const char* name) { return std::string(QUORVANE_DATA_DIR) + "/" + name; }


// The expected values are from White's point of view; the mirrored test reuses them unchanged for
// Black.
struct EvalCase {
  const char* what;
  const char* fen;
  int whiteSide;    // evaluateSide(white)
  int whiteWeight;  // its piece weight on return
  int score;        // evaluatePosition(white)
};

// In the pinned rooks row White's side is worth 10 but the score is 0, because Black's rook earns
// the same 10. The weight never drops below 2 here, even with only king and pawns. The row with
// the queen facing the king has Black to move, since setup rejects a position where the side not
// to move is in check.
const EvalCase evalCases[] = {
    {"king and knight against king", "4k3/8/8/8/8/8/8/4K1N1 w - - 0 1", -200, 2, -200},
    {"pawn e2: passed, unsupported", "4k3/8/8/8/8/8/4P3/4K3 w - - 0 1", -17, 2, -17},
    {"pawn d5: passed, unsupported", "4k3/8/8/3P4/8/8/8/4K3 w - - 0 1", 15, 2, 15},
    {"rook a1 alone", "4k3/8/8/8/8/8/8/R3K3 w - - 0 1", 44, 2, 44},
    {"rooks pinned on the e-file", "4k3/4r3/8/8/8/8/4R3/4K3 w - - 0 1", 10, 2, 0},
    {"blocked pawn guarding a supported passed pawn", "k7/4pP2/4P3/8/8/8/8/4K3 w - - 0 1", 172, 2, 188},
    {"pawn pinned on its file keeps its push, loses its guard bonus", "4k3/4r3/8/8/8/5P2/4P3/4K3 w - - 0 1", 1, 2,
     -55},
    {"pawn pinned on a diagonal counts as blocked", "4k3/8/8/8/1b6/8/3P4/4K3 w - - 0 1", -49, 2, 149},
    {"queen pinned on a diagonal, enemy lone bishop", "4k3/8/8/8/1b6/8/3Q4/4K3 w - - 0 1", 21, 4, 227},
    {"bishop pinned on a file adds no mobility", "4k3/4r3/8/8/8/8/P3B3/4K3 w - - 0 1", -17, 2, -73},
    {"knight pinned on a file loses its square value", "4k3/4r3/8/8/8/8/P3N3/4K3 w - - 0 1", -17, 2, -73},
    {"doubled rooks see through each other", "4k3/8/8/8/8/8/R7/R6K w - - 0 1", 112, 4, 112},
    {"bishop sees through an enemy rook, which is pinned on the diagonal", "7k/8/8/8/3r4/P7/1B6/7K w - - 0 1", 59, 2,
     59},
    {"rook sees through the enemy queen", "7k/8/8/q7/8/8/7P/R6K w - - 0 1", 39, 2, 14},
    {"queen sees through the enemy king", "8/8/8/4k3/8/8/4Q3/K7 b - - 0 1", 41, 4, 33},
    {"weight 7 keeps the whole king attack", "7k/8/5N2/8/8/8/8/KQ4R1 w - - 0 1", 194, 7, 202},
};
}  // namespace

TEST(Evaluate, StartPosition) {
  setFen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
  for (int c = WHITE; c <= BLACK; c++) {
    int weight = 0;
    // A score of 0 alone would hide an error shared by both colours, so each side's own total is
    // fixed too.
    EXPECT_EQ(evaluateSide(c, weight), 141) << "colour " << c;
    EXPECT_EQ(weight, 12) << "colour " << c;
    EXPECT_EQ(evaluatePosition(c), 0) << "colour " << c;
  }
}

TEST(Evaluate, WorkedPositions) {
  for (const EvalCase& t : evalCases) {
    SCOPED_TRACE(t.what);
    setFen(t.fen);
    // Declared inside the loop so that no row sees the weight left by the one before.
    int weight = 0;
    EXPECT_EQ(evaluateSide(WHITE, weight), t.whiteSide);
    EXPECT_EQ(weight, t.whiteWeight);
    EXPECT_EQ(evaluatePosition(WHITE), t.score);
    EXPECT_EQ(evaluatePosition(BLACK), -t.score);
  }
}

// Mirroring the worked positions must give the same scores to the other colour.
TEST(Evaluate, WorkedPositionsMirrored) {
  for (const EvalCase& t : evalCases) {
    SCOPED_TRACE(t.what);
    setFen(mirroredFen(t.fen).c_str());
    int weight = 0;
    EXPECT_EQ(evaluateSide(BLACK, weight), t.whiteSide);
    EXPECT_EQ(weight, t.whiteWeight);
    EXPECT_EQ(evaluatePosition(BLACK), t.score);
  }
}

TEST(Evaluate, PinnedRooksScoreTenEach) {
  setFen("4k3/4r3/8/8/8/8/4R3/4K3 w - - 0 1");
  for (int c = WHITE; c <= BLACK; c++) {
    int weight = 0;
    EXPECT_EQ(evaluateSide(c, weight), 10) << "colour " << c;
    EXPECT_EQ(weight, 2) << "colour " << c;
  }
}

TEST(Evaluate, CountsEveryCall) {
  setFen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
  const int before = evalCount;
  int weight = 0;
  evaluateSide(WHITE, weight);
  EXPECT_EQ(evalCount, before);
  // The argument runs 0, 1, 0: the last call repeats the first on an unchanged board and must
  // still be counted.
  for (int i = 0; i < 3; i++) evaluatePosition(i & 1);
  EXPECT_EQ(evalCount, before + 3);
}

TEST(Evaluate, MirrorFenHelper) {
  // Ranks swap top to bottom and colours swap, but files stay put: d6 becomes d3, KQ becomes kq,
  // and the clocks 3 and 20 are kept.
  EXPECT_EQ(mirroredFen("4k3/8/8/3pP3/8/8/8/R3K2R w KQ d6 3 20"), "r3k2r/8/8/8/3Pp3/8/8/4K3 b kq d3 3 20");
}

// Over every perft position: black's score is minus white's, the mirrored
// position scores the same for the mirrored side, and the board is untouched.
TEST(Evaluate, SymmetricAndSideEffectFreeOnPerftPositions) {
  const auto cases = loadPerftFile(dataPath("perft.epd"));
  // With an empty list the loop below would pass without checking anything.
  ASSERT_FALSE(cases.empty());
  for (const PerftCase& p : cases) {
    SCOPED_TRACE(p.fen);
    setFen(p.fen.c_str());
    const BoardState before = board;
    const int white = evaluatePosition(WHITE);
    const int black = evaluatePosition(BLACK);
    int weight = 0;
    // The results are ignored; these calls only give evaluateSide a chance to disturb the board
    // before the comparison, which must precede the mirrored setup.
    evaluateSide(WHITE, weight);
    evaluateSide(BLACK, weight);
    EXPECT_TRUE(boardEquals(board, before));
    EXPECT_EQ(black, -white);

    const std::string mirror = mirroredFen(p.fen);
    SCOPED_TRACE(mirror);
    setFen(mirror.c_str());
    EXPECT_EQ(evaluatePosition(BLACK), white);
    EXPECT_EQ(evaluatePosition(WHITE), black);
  }
}
