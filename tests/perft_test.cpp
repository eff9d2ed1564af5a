// Perft in process: the published leaf counts of the perft suites, the divide
// lines, and the depth limits. Counts above a node budget are left to the
// disabled test DISABLED_AllPublishedCounts (run it with
// --gtest_also_run_disabled_tests); the budget is smaller in sanitizer
// builds, which run the same tests many times slower.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "board/board_state.h"
#include "movegen/movegen.h"
#include "test_support.h"

namespace {
// Largest published count that the default test checks: all counts up to
// 10^8 take about 10 s of an optimised build, and under the sanitizers,
// with up to 10^7, about 15 s.
#ifdef QUORVANE_SANITIZED
constexpr unsigned long long nodeBudget = 10000000ull;
#else
constexpr unsigned long long nodeBudget = 100000000ull;
#endif

std::vector<PerftCase> allPerftCases() {
  std::vector<PerftCase> cases = loadPerftFile(std::string(QUORVANE_DATA_DIR) + "/perft.epd");
  const std::vector<PerftCase> rest = loadPerftFile(std::string(QUORVANE_DATA_DIR) + "/perft_suite_rest.epd");
  cases.insert(cases.end(), rest.begin(), rest.end());
  return cases;
}

// Every listed depth of every position whose count is within the limit; the
// position must be exactly as before after each count.
void checkPublishedCounts(unsigned long long limit) {
  const std::vector<PerftCase> cases = allPerftCases();
  ASSERT_GE(cases.size(), 140u);
  int counted = 0;
  for (const PerftCase& c : cases) {
    setFen(c.fen.c_str());
    const BoardState before = board;
    for (size_t depth = 1; depth < c.counts.size(); depth++) {
      if (c.counts[depth] > limit) break;
      EXPECT_EQ(perftCount(board.sideToMove, static_cast<int>(depth), false), c.counts[depth])
          << c.fen << " depth " << depth;
      ASSERT_TRUE(boardEquals(board, before)) << c.fen << " depth " << depth;
      counted++;
    }
  }
  EXPECT_GE(counted, static_cast<int>(cases.size()) * 3);
}

std::string captureDivide(const char* fen, int depth, unsigned long long* total) {
  setFen(fen);
  std::fflush(stdout);
  ::testing::internal::CaptureStdout();
  *total = perftCount(board.sideToMove, depth, true);
  std::fflush(stdout);
  return ::testing::internal::GetCapturedStdout();
}
}  // namespace

TEST(Perft, PublishedCountsWithinBudget) { checkPublishedCounts(nodeBudget); }

TEST(Perft, DISABLED_AllPublishedCounts) { checkPublishedCounts(~0ull); }

TEST(Perft, InitialPositionShallowCounts) {
  setFen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
  EXPECT_EQ(perftCount(WHITE, 1, false), 20u);
  EXPECT_EQ(perftCount(WHITE, 2, false), 400u);
  EXPECT_EQ(perftCount(WHITE, 3, false), 8902u);
}

TEST(Perft, NoLegalMoveCountsZeroAtEveryDepth) {
  const char* fens[] = {
      "rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3",  // mated
      "7k/5Q2/6K1/8/8/8/8/8 b - - 0 1",                                 // stalemate
  };
  for (const char* fen : fens) {
    setFen(fen);
    for (int depth : {1, 2, 5, 63}) EXPECT_EQ(perftCount(board.sideToMove, depth, false), 0u) << fen;
  }
}

// Depths outside 1..63 stay inside the slots: below 1 nothing is counted,
// above 63 counts as 63 (a depth of 64 would need slot -1).
TEST(Perft, DepthsOutsideTheSlotsAreSafe) {
  setFen("7k/5Q2/6K1/8/8/8/8/8 b - - 0 1");
  EXPECT_EQ(perftCount(BLACK, 64, false), 0u);
  EXPECT_EQ(perftCount(BLACK, 1000000, true), 0u);
  setFen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
  const BoardState before = board;
  moveListCount[MAX_PLY - 1] = 77;
  EXPECT_EQ(perftCount(WHITE, 0, false), 0u);
  EXPECT_EQ(perftCount(WHITE, -5, true), 0u);
  EXPECT_EQ(moveListCount[MAX_PLY - 1], 77);
  EXPECT_TRUE(boardEquals(board, before));
}

TEST(Perft, DivideAtDepthOnePrintsNothing) {
  unsigned long long total = 0;
  EXPECT_EQ(captureDivide("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 1, &total), "");
  EXPECT_EQ(total, 20u);
}

TEST(Perft, DivideAtDepthTwoPrintsRootMovesInListOrder) {
  unsigned long long total = 0;
  const std::string out = captureDivide("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 2, &total);
  EXPECT_EQ(out,
            "a2a3 20\na2a4 20\nb2b3 20\nb2b4 20\nc2c3 20\nc2c4 20\nd2d3 20\nd2d4 20\ne2e3 20\ne2e4 20\n"
            "f2f3 20\nf2f4 20\ng2g3 20\ng2g4 20\nh2h3 20\nh2h4 20\nb1a3 20\nb1c3 20\ng1f3 20\ng1h3 20\n");
  EXPECT_EQ(total, 400u);
}

TEST(Perft, DividePrintsPromotionLetters) {
  unsigned long long total = 0;
  const std::string out = captureDivide("k6r/6P1/8/8/8/8/8/K7 w - - 0 1", 2, &total);
  // Captures and queen promotions, then the quiet moves and under-promotions.
  const std::vector<std::string> lines = splitLines(out);
  ASSERT_EQ(lines.size(), 11u);
  EXPECT_EQ(lines[0].substr(0, 6), "g7h8q ");
  EXPECT_EQ(lines[1].substr(0, 6), "g7g8q ");
  EXPECT_EQ(lines[5].substr(0, 6), "g7g8n ");
  EXPECT_EQ(lines[10].substr(0, 6), "g7h8b ");
  unsigned long long sum = 0;
  for (const std::string& line : lines) sum += std::stoull(line.substr(line.find(' ') + 1));
  EXPECT_EQ(sum, total);
}
