// An engine built for another processor, run under qemu-user (tests/cross
// sets QUORVANE_ENGINE_COMMAND): the published perft counts through its
// "perft" command, one game move in xboard mode and one in UCI mode, each
// line for line and node for node as the native binary plays it, and moves
// from the opening book quorbook.pgn; on a 32-bit processor Hash sizes past
// its address space. Skipped when the engine under test is the native
// binary itself.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "driver/book.h"
#include "test_support.h"

namespace {
bool foreignEngine() {
  const char* command = std::getenv("QUORVANE_ENGINE_COMMAND");
  return command && *command;
}

constexpr int WAIT_MS = 300000;  // an emulated engine on a loaded machine is slow

// A fresh engine in an empty folder (no book): the lines in, output up to the
// line that holds marker, then "quit"; the output lines without their times.
std::vector<std::string> sessionLines(const std::vector<std::string>& args, const std::vector<std::string>& input,
                                      const std::string& marker, bool native) {
  EngineSession s;
  EXPECT_TRUE(startSession(s, args, "", native));
  for (const std::string& line : input) sendLine(s, line);
  EXPECT_NE(waitForOutput(s, marker, WAIT_MS), std::string::npos) << s.out;
  sendLine(s, "quit");
  EXPECT_EQ(endSession(s), 0);
  return untimedLines(s.out);
}

// Whether the binary (the command's last word) is a 32-bit ELF file.
bool thirtyTwoBitEngine() {
  const std::string command = std::getenv("QUORVANE_ENGINE_COMMAND");
  std::FILE* f = std::fopen(command.substr(command.rfind('|') + 1).c_str(), "rb");
  unsigned char header[5] = {};
  const bool read = f && std::fread(header, 1, sizeof header, f) == sizeof header;
  if (f) std::fclose(f);
  return read && header[0] == 0x7F && header[1] == 'E' && header[4] == 1;  // ELFCLASS32
}

std::string firstLine(const std::string& text) { return text.substr(0, text.find('\n')); }
}  // namespace

TEST(CrossBinary, PublishedPerftCounts) {
  if (!foreignEngine()) GTEST_SKIP() << "only for an engine other than the native binary";
  struct Case {
    const char* what;
    const char* fen;
    int depth;
    unsigned long long nodes;
  } cases[] = {
      {"start position", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 5, 4865609},
      {"Kiwipete", "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 4, 4085603},
      {"en passant along a pinned rank", "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", 5, 674624},
      {"promotions and castling through checks", "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1", 4,
       422333},
      {"promotion by capture", "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8", 4, 2103487},
      {"promotions of both sides", "n1n5/PPPk4/8/8/8/8/4Kppp/5N1N b - - 0 1", 4, 182838},
  };
  for (const Case& c : cases) {
    const EngineRun run =
        runEngine("force\nsetboard " + std::string(c.fen) + "\nsd " + std::to_string(c.depth) + "\nperft\nquit\n");
    EXPECT_EQ(run.status, 0) << c.what;
    const std::vector<std::string> lines = splitLines(run.out);
    char last[64];
    std::snprintf(last, sizeof last, "Depth: %d Nodes: %llu", c.depth, c.nodes);
    ASSERT_EQ(lines.size(), static_cast<size_t>(c.depth)) << c.what << ":\n" << run.out;
    EXPECT_EQ(lines.back(), last) << c.what;
  }
}

// The engine as black answers 1. e4 by a search of depth 6, with thinking
// lines; as the engine in UCI mode after 1. e4 e5 2. Nf3 Nc6.
TEST(CrossBinary, GameMovesAreTheNativeBinarysLineForLine) {
  if (!foreignEngine()) GTEST_SKIP() << "only for an engine other than the native binary";
  const std::vector<std::string> xboard = {"xboard", "new", "post", "sd 6", "e2e4"};
  const std::vector<std::string> tested = sessionLines({}, xboard, "kibitz", false);
  EXPECT_EQ(tested, sessionLines({}, xboard, "kibitz", true));
  EXPECT_GE(tested.size(), 8u);  // six thinking lines, the move, the summary
  bool moved = false;
  for (const std::string& line : tested) moved |= line.rfind("move ", 0) == 0;
  EXPECT_TRUE(moved);

  const std::vector<std::string> uci = {"uci", "setoption name OwnBook value false", "isready",
                                        "position startpos moves e2e4 e7e5 g1f3 b8c6", "go depth 6"};
  // The Hash spin's maximum is the processor's (HashWithinA32BitAddressSpace).
  const auto withoutHashMax = [](std::vector<std::string> lines) {
    for (std::string& line : lines)
      if (line.rfind("option name Hash ", 0) == 0) line = line.substr(0, line.rfind(" max "));
    return lines;
  };
  const std::vector<std::string> uciTested = withoutHashMax(sessionLines({"--uci"}, uci, "bestmove", false));
  EXPECT_EQ(uciTested, withoutHashMax(sessionLines({"--uci"}, uci, "bestmove", true)));
  ASSERT_FALSE(uciTested.empty());
  EXPECT_EQ(uciTested.back().rfind("bestmove ", 0), 0u) << uciTested.back();
}

// The book as the native code reads it: white's first moves and black's
// answers to 1. e4 in the games the engine played with that colour. The
// emulated engine, started beside the book, must play one of them at once.
TEST(CrossBinary, BookMovesFromQuorbook) {
  if (!foreignEngine()) GTEST_SKIP() << "only for an engine other than the native binary";
  testing::internal::CaptureStdout();
  loadOpeningBook((std::string(QUORVANE_SOURCE_DIR) + "/quorbook.pgn").c_str());
  testing::internal::GetCapturedStdout();
  std::set<std::string> asWhite, againstE4;
  for (int g = 0; g < BOOK_GAMES; g++) {
    if (bookGameSide[g] == WHITE && bookMoves[g][0]) asWhite.insert("move " + coordinateText(bookMoves[g][0]));
    if (bookGameSide[g] == BLACK && bookMoves[g][1] && coordinateText(bookMoves[g][0]) == "e2e4")
      againstE4.insert("move " + coordinateText(bookMoves[g][1]));
  }
  ASSERT_FALSE(asWhite.empty());
  ASSERT_FALSE(againstE4.empty());
  EngineRun run = runEngine("new\ngo\n", {}, QUORVANE_SOURCE_DIR);
  EXPECT_EQ(asWhite.count(firstLine(run.out)), 1u) << run.out;
  run = runEngine("new\ne2e4\n", {}, QUORVANE_SOURCE_DIR);
  EXPECT_EQ(againstE4.count(firstLine(run.out)), 1u) << run.out;
  EXPECT_EQ(run.err, "");
}

// On a 32-bit processor the Hash spin ends at what the address space holds
// (2048 MB: 1.5 GB of tables); larger values are brought down to it and
// searched with, or refused with the tables kept, never wrapped to an empty
// block. The switch refuses them. Skipped for 64-bit engines.
TEST(CrossBinary, HashWithinA32BitAddressSpace) {
  if (!foreignEngine()) GTEST_SKIP() << "only for an engine other than the native binary";
  if (!thirtyTwoBitEngine()) GTEST_SKIP() << "a 64-bit engine";
  const std::regex hashOption(R"(option name Hash type spin default (\d+) min 1 max (\d+))");
  EngineSession s;
  ASSERT_TRUE(startSession(s, {"--uci"}));
  const auto hashDefaultAndMax = [&]() {
    const size_t from = s.out.size();
    sendLine(s, "uci");
    EXPECT_NE(waitForOutput(s, "uciok", WAIT_MS, from), std::string::npos) << s.out;
    std::smatch m;
    const std::string out = s.out.substr(from);
    return std::regex_search(out, m, hashOption) ? std::make_pair(std::stoi(m[1]), std::stoi(m[2]))
                                                 : std::make_pair(0, 0);
  };
  EXPECT_EQ(hashDefaultAndMax(), std::make_pair(48, 2048));
  for (const char* megabytes : {"12288", "65536"}) {
    const size_t from = s.out.size();
    sendLine(s, std::string("setoption name Hash value ") + megabytes);
    sendLine(s, "isready");
    ASSERT_NE(waitForOutput(s, "readyok", WAIT_MS, from), std::string::npos) << s.out;
    const bool refused = s.out.find("info string not enough memory", from) != std::string::npos;
    const size_t searched = s.out.size();
    sendLine(s, "position startpos");
    sendLine(s, "go depth 3");
    ASSERT_NE(waitForOutput(s, "bestmove ", WAIT_MS, searched), std::string::npos) << megabytes << ":\n" << s.out;
    EXPECT_EQ(hashDefaultAndMax().first, refused ? 48 : 2048) << megabytes;
  }
  sendLine(s, "quit");
  EXPECT_EQ(endSession(s), 0);

  const EngineRun run = runEngine("quit\n", {"--hash", "2049"});
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err, "quorvane: --hash takes a number from 1 to 2048\n");
}
