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

// A number after "perft" or "divide" is the depth of that command only: the
// search depth (here 1) still rules the plain commands after it. Out of range
// it is clamped to 1..63; no number leaves the search depth.
TEST(PerftBinary, ANumberAfterTheCommandIsItsDepth) {
  const std::vector<PerftCase> cases = loadPerftFile(std::string(QUORVANE_DATA_DIR) + "/perft.epd");
  ASSERT_FALSE(cases.empty());
  const std::vector<unsigned long long>& counts = cases[0].counts;  // the initial position
  ASSERT_GE(counts.size(), 5u);
  auto perftLines = [&](int depth) {
    std::string text;
    for (int d = 1; d <= depth; d++) text += "Depth: " + std::to_string(d) + " Nodes: " + std::to_string(counts[d]) + "\n";
    return text;
  };
  const struct {
    const char* command;
    std::string out;
  } runs[] = {
      {"perft 4", perftLines(4)},
      {"perft", perftLines(1)},
      {"perft 0", perftLines(1)},
      {"perft -3", perftLines(1)},
      {"perft x", perftLines(1)},
      {"divide", ""},
      {"divide 2", "a2a3 20\na2a4 20\nb2b3 20\nb2b4 20\nc2c3 20\nc2c4 20\nd2d3 20\nd2d4 20\ne2e3 20\ne2e4 20\n"
                   "f2f3 20\nf2f4 20\ng2g3 20\ng2g4 20\nh2h3 20\nh2h4 20\nb1a3 20\nb1c3 20\ng1f3 20\ng1h3 20\n"},
  };
  for (const auto& r : runs) {
    const EngineRun run = runEngine(scriptFor(initialFen, 1, r.command));
    EXPECT_EQ(run.status, 0) << r.command;
    EXPECT_EQ(run.out, r.out) << r.command;
  }
  // Divide at 3: the published depth-3 count, split over the twenty moves.
  const EngineRun run = runEngine(scriptFor(initialFen, 1, "divide 3\nperft"));
  const std::vector<std::string> lines = splitLines(run.out);
  ASSERT_EQ(lines.size(), 21u) << run.out;
  EXPECT_EQ(lines[0], "a2a3 380");
  EXPECT_EQ(lines[19], "g1h3 400");
  unsigned long long sum = 0;
  for (size_t i = 0; i < 20; i++) sum += std::stoull(lines[i].substr(lines[i].find(' ') + 1));
  EXPECT_EQ(sum, counts[3]);
  EXPECT_EQ(lines[20], "Depth: 1 Nodes: 20");
}
