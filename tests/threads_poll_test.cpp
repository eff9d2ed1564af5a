// The main search's looks at its clock and input while helper threads search
// beside it: how many of its own nodes pass before it sees a spent clock, and
// what one look takes in of the lines a front end sends at a ponder hit. One
// thread keeps the looks of xboard mode as they are. (The suite name Threads
// puts these in the ThreadSanitizer build too.)
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "board/board_state.h"
#include "driver/move_text.h"
#include "driver/root_moves.h"
#include "driver/settings.h"
#include "movegen/movegen.h"
#include "search/hash_tables.h"
#include "search/poll.h"
#include "search/search_state.h"
#include "search/search_tables.h"
#include "search/search_threads.h"
#include "search/think.h"
#include "test_support.h"

namespace {
constexpr const char* MIDDLE_GAME = "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP2BPPP/R2QKB1R w KQ - 0 8";

// Standard input of this process is a pipe holding text while it lives.
// The engine's reader needs it unbuffered, as start-up makes it, so that
// what a line read leaves is still in the pipe for the probe.
struct InputPipe {
  explicit InputPipe(const std::string& text) {
    static const bool unbuffered = std::setvbuf(stdin, nullptr, _IONBF, 0) == 0;
    EXPECT_TRUE(unbuffered);
    int ends[2];
    EXPECT_EQ(pipe(ends), 0);
    saved = dup(0);
    dup2(ends[0], 0);
    close(ends[0]);
    writeEnd = ends[1];
    EXPECT_EQ(write(writeEnd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  }
  // What no look has taken.
  std::string rest() {
    if (writeEnd >= 0) close(writeEnd);
    writeEnd = -1;
    std::string left;
    char chunk[256];
    for (ssize_t n; (n = read(0, chunk, sizeof(chunk))) > 0;) left.append(chunk, static_cast<size_t>(n));
    return left;
  }
  ~InputPipe() {
    if (writeEnd >= 0) close(writeEnd);
    dup2(saved, 0);
    close(saved);
    std::clearerr(stdin);
  }
  InputPipe(const InputPipe&) = delete;
  InputPipe& operator=(const InputPipe&) = delete;
  int saved = -1;
  int writeEnd = -1;
};

Move legalMove(const char* text, int colour) {
  char line[16];
  std::snprintf(line, sizeof(line), "%s\n", text);
  return moveFromText(line, colour, 0);
}
}  // namespace

// A spent clock ends the main search at its next look: alone at its
// 65,536th node, as ever; beside a helper at its 1,024th, however slowly the
// shared cores let it search. (The count goes on a little while the search
// unwinds.)
TEST(Threads, BesideHelpersTheMainSearchSeesASpentClockWithinAThousandNodes) {
  const struct {
    int threads;
    uint64_t least, most;  // the main search's nodes at its end
  } cases[] = {{1, 65536, 65536 + 4096}, {2, 1024, 4096}};
  for (const auto& c : cases) {
    ASSERT_EQ(setSearchThreadCount(c.threads), c.threads);
    ASSERT_TRUE(setUpGamePosition(MIDDLE_GAME));
    clearHashTables();
    inputPollEnabled = 0;
    pondering = 0;
    postThinking = 0;
    deepenPastHalfTime = 1;  // only the clock's look may end the deepening
    startThinkClock();
    searchStartMs -= 1000;
    softTimeLimit = hardTimeLimit = 0;
    const int side = board.sideToMove;
    deepen(checkersOf(board.kingSquare[side], side), side, 40);
    EXPECT_TRUE(searchAborted) << c.threads << " threads";
    EXPECT_GE(nodeCount, c.least) << c.threads << " threads";
    EXPECT_LT(nodeCount, c.most) << c.threads << " threads";
    EXPECT_EQ(pollIntervalMask, 0xFFFF) << "the interval of a search without helpers is back";
    deepenPastHalfTime = 0;
  }
  setSearchThreadCount(1);
}

// Pondering on e7e5 after the engine's e2e4: a front end sends "time",
// "otim" and the move at a hit. Beside helpers one look takes every waiting
// line up to the one that ends the pondering; alone it takes one line a
// look, as xboard mode always has.
TEST(Threads, BesideHelpersOneLookTakesEveryWaitingLineOfAPonderHit) {
  const struct {
    const char* name;
    int threads;
    const char* input;
    bool timeSpent;  // the limits, counted from the start of the ponder search, have passed
    // After the look:
    int clock;
    bool stillPondering, hit, stopped;
    const char* pending;
    const char* left;  // what is still waiting
  } cases[] = {
      {"hit", 2, "time 6000\notim 5000\ne7e5\n", false, 6000, false, true, false, "", ""},
      {"hit in SAN", 2, "time 6000\notim 5000\ne5\n", false, 6000, false, true, false, "", ""},
      {"hit, time spent", 2, "time 6000\notim 5000\ne7e5\n", true, 6000, false, true, true, "", ""},
      {"hit, the next line left", 2, "time 6000\notim 5000\ne7e5\npost\n", false, 6000, false, true, false, "",
       "post\n"},
      {"miss", 2, "time 6000\notim 5000\nd7d5\nundo\n", false, 6000, false, false, true, "d7d5\n", "undo\n"},
      {"clock lines only", 2, "time 6000\notim 5000\n", false, 6000, true, false, false, "", ""},
      {"a held-back line ends it", 2, "time 6000\nsetboard 8/8/8/8/8/8/8/K1k5 w - - 0 1\ne7e5\n", false, 6000,
       false, false, true, "setboard 8/8/8/8/8/8/8/K1k5 w - - 0 1\n", "e7e5\n"},
      {"one thread", 1, "time 6000\notim 5000\ne7e5\n", false, 6000, true, false, false, "", "otim 5000\ne7e5\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(setSearchThreadCount(c.threads), c.threads);
    ASSERT_TRUE(setUpGamePosition("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1"));
    engineSide = WHITE;
    ponderEnabled = 1;
    engineClock = 30000;
    postThinking = 0;
    inputPollEnabled = 1;
    pendingLine[0] = 0;
    const Move predicted = legalMove("e7e5", BLACK);
    pvTable[0][1] = predicted;
    ASSERT_EQ(ponderHint(), 0);
    ASSERT_TRUE(pondering);
    startThinkClock();
    softTimeLimit = hardTimeLimit = 600000;
    if (c.timeSpent) searchStartMs -= 700000;
    const int side = board.sideToMove;
    startHelpers(checkersOf(board.kingSquare[side], side), side, 1, everyRootMove);
    std::string left;
    {
      InputPipe in(c.input);
      pollTimeAndInput();
      stopHelpers();
      left = in.rest();
    }
    EXPECT_EQ(engineClock, c.clock);
    EXPECT_EQ(pondering != 0, c.stillPondering);
    EXPECT_EQ(ponderMove == 0, c.hit);
    EXPECT_EQ(searchAborted != 0, c.stopped);
    EXPECT_STREQ(pendingLine, c.pending);
    EXPECT_EQ(left, c.left);
    EXPECT_EQ(postThinking, 0);  // a line left waiting was not carried out
    EXPECT_EQ(board.sideToMove, WHITE);  // the position searched is still the pondered one
    pondering = 0;
    ponderMove = 0;
  }
  setSearchThreadCount(1);
}
