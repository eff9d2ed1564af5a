// The Windows engine against the native one: run under wine through the
// relay (QUORVANE_ENGINE_COMMAND, set by the wine tests in tests/wine), the
// Windows binary must search exactly as the native binary does, node for
// node. Skipped when the engine under test is the native binary itself.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "test_support.h"

namespace {
// Thinking lines, the move and the summary of one think at a fixed depth,
// without the times, which differ from run to run.
std::vector<std::string> searchLines(const std::string& fen, int depth, bool native) {
  EngineSession s;
  EXPECT_TRUE(startSession(s, {"-sd", std::to_string(depth), fen}, "", native));
  sendLine(s, "go");
  EXPECT_NE(waitForOutput(s, "kibitz", 300000), std::string::npos) << s.out;
  sendLine(s, "quit");
  EXPECT_EQ(endSession(s), 0);
  return untimedLines(s.out);
}
}  // namespace

TEST(WindowsBinary, SearchesNodeForNodeAsTheNativeBinary) {
  if (!std::getenv("QUORVANE_ENGINE_COMMAND")) GTEST_SKIP() << "only for an engine other than the native binary";
  // Positions of the search benchmark's set (tests/data/perft.epd) at its depth.
  const char* const fens[] = {
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
      "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
      "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
      "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
  };
  for (const char* fen : fens) {
    const std::vector<std::string> native = searchLines(fen, 10, true);
    const std::vector<std::string> tested = searchLines(fen, 10, false);
    ASSERT_GE(native.size(), 12u) << fen;  // ten thinking lines, the move, the summary
    EXPECT_EQ(tested, native) << fen;
  }
}

// Under wine the relay leaves the engine's exit status in its status file
// before it exits, for the case that the wine server kills its Unix process
// afterwards (tests/wine/relay.cpp): the status of a normal end and that of a
// refused switch.
TEST(WindowsBinary, TheRelayLeavesTheExitStatusInItsFile) {
  if (!std::getenv("QUORVANE_ENGINE_COMMAND")) GTEST_SKIP() << "only for an engine other than the native binary";
  const struct {
    std::vector<std::string> args;
    int status;
  } runs[] = {{{}, 0}, {{"--elo", "abc"}, 2}};
  for (const auto& r : runs) {
    EngineSession s;
    ASSERT_TRUE(startSession(s, r.args));
    sendLine(s, "quit");
    EXPECT_EQ(endSession(s), r.status);
    std::ifstream file(s.statusFile);
    std::string text;
    std::getline(file, text);
    EXPECT_EQ(text, std::to_string(r.status)) << s.statusFile;
  }
}
