// Perft and divide through the real engine binary: "setboard", "sd" and
// "perft"/"divide" on standard input, exact lines on standard output.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "test_support.h"

namespace {
const char* const initialFen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

// "force" first, so that a position with the engine's colour to move does
// not start a search.
std::string scriptFor(const std::string& fen, int depth, const char* command) {
  return "force\nsetboard " + fen + "\nsd " + std::to_string(depth) + "\n" + command + "\nquit\n";
}
}  // namespace

TEST(PerftBinary, PerftPrintsOneLinePerDepth) {
  const std::vector<PerftCase> cases = loadPerftFile(std::string(QUORVANE_DATA_DIR) + "/perft.epd");
  ASSERT_GE(cases.size(), 6u);
  for (size_t i = 0; i < 6; i++) {
    const PerftCase& c = cases[i];
    int depth = 1;
    while (depth + 1 < static_cast<int>(c.counts.size()) && depth < 4 && c.counts[depth + 1] <= 200000) depth++;
    std::string expected;
    for (int d = 1; d <= depth; d++) {
      char line[64];
      std::snprintf(line, sizeof line, "Depth: %d Nodes: %llu\n", d, c.counts[d]);
      expected += line;
    }
    const EngineRun run = runEngine(scriptFor(c.fen, depth, "perft"));
    EXPECT_FALSE(run.timedOut) << c.fen;
    EXPECT_EQ(run.status, 0) << c.fen;
    EXPECT_EQ(run.out, expected) << c.fen;
  }
}

TEST(PerftBinary, DivideAtDepthTwoPrintsRootMovesInListOrder) {
  const EngineRun run = runEngine(scriptFor(initialFen, 2, "divide"));
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out,
            "a2a3 20\na2a4 20\nb2b3 20\nb2b4 20\nc2c3 20\nc2c4 20\nd2d3 20\nd2d4 20\ne2e3 20\ne2e4 20\n"
            "f2f3 20\nf2f4 20\ng2g3 20\ng2g4 20\nh2h3 20\nh2h4 20\nb1a3 20\nb1c3 20\ng1f3 20\ng1h3 20\n");
}

TEST(PerftBinary, DivideAtDepthOnePrintsNothing) {
  const EngineRun run = runEngine(scriptFor(initialFen, 1, "divide"));
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "");
}

TEST(PerftBinary, DivideOfAPromotionPosition) {
  // Black to move: the king's capture, then the pawns' promotions with their letters.
  const EngineRun run = runEngine(scriptFor("n1n5/PPPk4/8/8/8/8/4Kppp/5N1N b - - 0 1", 2, "divide"));
  EXPECT_EQ(run.status, 0);
  const std::vector<std::string> lines = splitLines(run.out);
  ASSERT_EQ(lines.size(), 24u);
  unsigned long long sum = 0;
  for (const std::string& line : lines) sum += std::stoull(line.substr(line.find(' ') + 1));
  EXPECT_EQ(sum, 496u);
  EXPECT_EQ(lines[0], "d7c7 24");
  EXPECT_EQ(lines[1], "g2f1q 4");
}
