// The command interpreter: prefix matching in table order, numbers at fixed
// offsets, the feature line, perft and divide, setboard, and the command
// loop's handling of lines through the real binary.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "board/fen.h"
#include "driver/command_loop.h"
#include "driver/commands.h"
#include "driver/settings.h"
#include "test_support.h"

namespace {
const char* const START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
const char* const FEATURE_LINE = "feature setboard=1 myname=\"Quorvane 5.3.3\" colors=0 analyze=0 done=1\n";

// Keeps the driver settings of other tests out of each test and back after it.
class Commands : public ::testing::Test {
 protected:
  void SetUp() override {
    saved = {engineSide, maxDepth, engineClock, levelBaseMinutes, postThinking, ponderEnabled,
             pondering, levelMoves, levelIncrement, fixedMoveTime, bookActive};
    setFen(START);
  }
  void TearDown() override {
    engineSide = saved.engineSide;
    maxDepth = saved.maxDepth;
    engineClock = saved.engineClock;
    levelBaseMinutes = saved.levelBaseMinutes;
    postThinking = saved.postThinking;
    ponderEnabled = saved.ponderEnabled;
    pondering = saved.pondering;
    levelMoves = saved.levelMoves;
    levelIncrement = saved.levelIncrement;
    fixedMoveTime = saved.fixedMoveTime;
    bookActive = saved.bookActive;
  }
  struct {
    int engineSide, maxDepth, engineClock, levelBaseMinutes, postThinking, ponderEnabled, pondering,
        levelMoves, levelIncrement, fixedMoveTime, bookActive;
  } saved;
};

// Runs a line from a heap buffer of exactly its size (a read past the NUL is
// caught by the address sanitizer); returns the result and what was printed.
int run(const std::string& line, std::string* out = nullptr) {
  char* buffer = static_cast<char*>(std::malloc(line.size() + 1));
  std::memcpy(buffer, line.c_str(), line.size() + 1);
  testing::internal::CaptureStdout();
  const int result = interpretCommand(buffer);
  const std::string printed = testing::internal::GetCapturedStdout();
  std::free(buffer);
  if (out) *out = printed;
  return result;
}
}  // namespace

TEST_F(Commands, ResultCodesAndSilentCommands) {
  const struct {
    const char* line;
    int result;
  } cases[] = {
      {"quit\n", -2}, {"quit", -2}, {"quitting\n", -2}, {"new\n", -3}, {"news", -3}, {"remove\n", -4},
      {"xboard\n", 0}, {"result 1-0 {White mates}\n", 0}, {"otim 3000\n", 0}, {"draw\n", 0},
      {"bk\n", 0}, {"hint\n", 0}, {"computer\n", 0}, {"accepted setboard\n", 0}, {"random\n", 0},
      {"rating 2100 1900\n", 0}, {"name Somebody\n", 0},
      // Not commands: moves, near misses and empty lines.
      {"e2e4\n", -1}, {"Nf3\n", -1}, {"O-O\n", -1}, {"qui\n", -1}, {"ne\n", -1}, {"remov\n", -1},
      {"Quit\n", -1}, {" quit\n", -1}, {"\n", -1}, {"", -1}, {"s", -1}, {"perf\n", -1}, {"divi\n", -1},
  };
  for (const auto& c : cases) {
    const BoardState before = board;
    std::string out;
    EXPECT_EQ(run(c.line, &out), c.result) << c.line;
    EXPECT_EQ(out, "") << c.line;
    EXPECT_TRUE(boardEquals(board, before)) << c.line;
  }
}

TEST_F(Commands, ProtoverPrintsTheFeatureLineOnce) {
  std::string out;
  EXPECT_EQ(run("protover 2\n", &out), 0);
  EXPECT_EQ(out, FEATURE_LINE);
  EXPECT_EQ(run("protover", &out), 0);
  EXPECT_EQ(out, FEATURE_LINE);
}

TEST_F(Commands, NumbersAreReadAtFixedOffsets) {
  struct Case {
    const char* line;
    int* setting;
    int before;
    int after;
  };
  const Case cases[] = {
      {"sd 5\n", &maxDepth, 32, 5},
      {"sd -3\n", &maxDepth, 32, -3},
      {"sd  7\n", &maxDepth, 32, 7},  // "%d" skips blanks
      {"sd 12abc\n", &maxDepth, 32, 12},
      {"sd abc\n", &maxDepth, 32, 32},
      {"sd\n", &maxDepth, 32, 32},
      {"sd", &maxDepth, 32, 32},  // shorter than the offset
      {"sd ", &maxDepth, 32, 32},
      {"sdx9\n", &maxDepth, 32, 9},  // read at offset 3 whatever stands before it
      {"sd 99999999999\n", &maxDepth, 32, INT_MAX},
      {"sd -99999999999\n", &maxDepth, 32, INT_MIN},
      {"time 6000\n", &engineClock, 30000, 6000},
      {"time\n", &engineClock, 30000, 30000},
      {"time", &engineClock, 30000, 30000},
      {"timex123\n", &engineClock, 30000, 123},
      {"st 10\n", &fixedMoveTime, 0, 10},
      {"st", &fixedMoveTime, 0, 0},
      {"level 40 5 0\n", &levelMoves, 0, 40},
      {"leve  40 5 0\n", &levelMoves, 0, 40},  // four letters compared, numbers at offset 6
      {"level", &levelMoves, 0, 0},
      {"leve", &levelMoves, 0, 0},
  };
  for (const Case& c : cases) {
    *c.setting = c.before;
    EXPECT_EQ(run(c.line), 0) << c.line;
    EXPECT_EQ(*c.setting, c.after) << c.line;
  }
}

TEST_F(Commands, LevelReadsThreeNumbersUntilOneIsMissing) {
  levelMoves = levelBaseMinutes = levelIncrement = -7;
  run("level 40 5 2\n");
  EXPECT_EQ(levelMoves, 40);
  EXPECT_EQ(levelBaseMinutes, 5);
  EXPECT_EQ(levelIncrement, 2);
  run("level 0 0:30 9\n");  // the colon stops the reading: increment unchanged
  EXPECT_EQ(levelMoves, 0);
  EXPECT_EQ(levelBaseMinutes, 0);
  EXPECT_EQ(levelIncrement, 2);
  run("level 30\n");
  EXPECT_EQ(levelMoves, 30);
  EXPECT_EQ(levelBaseMinutes, 0);
}

TEST_F(Commands, FlagsAndColours) {
  run("hard\n");
  EXPECT_EQ(ponderEnabled, 1);
  run("easy\n");
  EXPECT_EQ(ponderEnabled, 0);
  run("nopost\n");
  EXPECT_EQ(postThinking, 0);
  run("post\n");
  EXPECT_EQ(postThinking, 1);
  run("force\n");
  EXPECT_EQ(engineSide, -1);
  run("go\n");
  EXPECT_EQ(engineSide, WHITE);
  engineSide = -1;
  run("gobble\n");  // begins with the command word: it is "go"
  EXPECT_EQ(engineSide, WHITE);
  // While pondering the board holds the expected reply: the real side to
  // move is the other colour.
  pondering = 1;
  run("go\n");
  EXPECT_EQ(engineSide, BLACK);
  pondering = 0;
  setFen("4k3/8/8/8/8/8/8/4K3 b - - 0 1");
  run("go\n");
  EXPECT_EQ(engineSide, BLACK);
}

TEST_F(Commands, SetboardAndUndo) {
  bookActive = 1;
  EXPECT_EQ(run("setboard 4k3/8/8/8/8/8/4P3/4K3 w - - 0 1\n"), 0);
  EXPECT_EQ(bookActive, 0);
  EXPECT_EQ(board.byType[PAWN], squares({"e2"}));
  EXPECT_EQ(board.sideToMove, WHITE);

  // A refused position is reported with the text as it came and changes nothing.
  bookActive = 1;
  const BoardState before = board;
  const char* bad[] = {"setboard 4k3/8/8/8/8/8/8/8 w - - 0 1\n", "setboard garbage\n", "setboard\n", "setboard",
                       "setboardx\n"};
  const char* echoed[] = {"4k3/8/8/8/8/8/8/8 w - - 0 1\n", "garbage\n", "\n", "\n", "\n"};
  for (int i = 0; i < 5; i++) {
    std::string out;
    EXPECT_EQ(run(bad[i], &out), 0) << bad[i];
    EXPECT_EQ(out, std::string("Error (illegal position): ") + echoed[i]) << bad[i];
    EXPECT_TRUE(boardEquals(board, before)) << bad[i];
    EXPECT_EQ(bookActive, 1) << bad[i];
  }

  // "undo" takes back one ply; with nothing played since the set-up it does nothing.
  run("setboard 4k3/8/8/8/8/8/4P3/4K3 w - - 0 1\n");
  const BoardState setUp = board;
  EXPECT_EQ(run("undo\n"), 0);
  EXPECT_TRUE(boardEquals(board, setUp));
  makeMove(encodeMove(squareOf("e2"), squareOf("e4"), 0, PAWN, WHITE, 0), WHITE);
  board.sideToMove = BLACK;
  EXPECT_EQ(run("undo\n"), 0);
  EXPECT_TRUE(boardEquals(board, setUp));
  EXPECT_EQ(run("remove\n"), -4);  // the loop takes the moves back, not the command
  EXPECT_TRUE(boardEquals(board, setUp));
}

TEST_F(Commands, PerftPrintsOneLinePerDepth) {
  std::string out;
  maxDepth = 3;
  EXPECT_EQ(run("perft\n", &out), 0);
  EXPECT_EQ(out, "Depth: 1 Nodes: 20\nDepth: 2 Nodes: 400\nDepth: 3 Nodes: 8902\n");
  maxDepth = 0;
  run("perft\n", &out);
  EXPECT_EQ(out, "");
  maxDepth = -5;
  run("perft\n", &out);
  EXPECT_EQ(out, "");

  // Above 63 the count stops at depth 63; a position without moves makes that cheap.
  setFen("7k/5Q2/6K1/8/8/8/8/8 b - - 0 1");
  maxDepth = 1000;
  run("perft\n", &out);
  std::string expected;
  for (int d = 1; d <= 63; d++) expected += "Depth: " + std::to_string(d) + " Nodes: 0\n";
  EXPECT_EQ(out, expected);
}

TEST_F(Commands, DivideClampsTheDepthAndPrintsNoTotal) {
  std::string out;
  maxDepth = 2;
  EXPECT_EQ(run("divid\n", &out), 0);
  const auto lines = splitLines(out);
  ASSERT_EQ(lines.size(), 20u);
  EXPECT_EQ(lines.front(), "a2a3 20");
  EXPECT_EQ(lines.back(), "g1h3 20");
  const BoardState before = board;
  for (int depth : {1, 0, -3, INT_MIN}) {
    maxDepth = depth;
    run("divide\n", &out);
    EXPECT_EQ(out, "") << depth;  // depth 1 prints nothing, lower settings count as 1
  }
  setFen("7k/5Q2/6K1/8/8/8/8/8 b - - 0 1");
  maxDepth = INT_MAX;
  run("divide\n", &out);
  EXPECT_EQ(out, "");
  setFen(START);
  EXPECT_TRUE(boardEquals(board, before));
}

TEST_F(Commands, PendingLineIsHandledBeforeAnythingIsRead) {
  std::snprintf(pendingLine, LINE_BUF, "%s", "e2e4\n");
  EXPECT_EQ(processInputLine(WHITE), 0);
  EXPECT_EQ(pendingLine[0], 0);
  EXPECT_EQ(board.sideToMove, BLACK);
  EXPECT_EQ(board.byType[PAWN] & squares({"e2", "e4"}), squares({"e4"}));
  std::snprintf(pendingLine, LINE_BUF, "%s", "sd 9\n");
  EXPECT_EQ(processInputLine(BLACK), 0);
  EXPECT_EQ(maxDepth, 9);
}

// Through the real binary: what is no command is tried as a move.
TEST(CommandLoop, LinesThatAreNoCommandAreMovesOrUnknown) {
  const EngineRun run =
      runEngine("force\nhello\ne2e5\nsetboard 8/8/8/8 w - - 0 1\nperf\ne2e4\ne7e5\nundo\nundo\nundo\nsd 2\nperft\n\nquit\n");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out,
            "UNKNOWN COMMAND: hello\n\n"
            "Error (illegal position): 8/8/8/8 w - - 0 1\n"
            "UNKNOWN COMMAND: perf\n\n"
            "Depth: 1 Nodes: 20\nDepth: 2 Nodes: 400\n"
            "UNKNOWN COMMAND: \n\n");
  EXPECT_EQ(run.err, "Illegal move: e2e5\n\n");
}

TEST(CommandLoop, TakeBacksNewAndGo) {
  const char* stalemate = "7k/5Q2/6K1/8/8/8/8/8 b - - 0 1";
  // "remove" takes back two plies, "undo" one; surplus take-backs are ignored.
  EngineRun run = runEngine(
      "force\ne4\ne5\nNf3\nNc6\nremove\nNc6\nNf3\nundo\nNf3\nundo\nundo\nundo\nundo\nundo\ne5\ne4\nsd 1\nperft\n");
  EXPECT_EQ(run.out, "Depth: 1 Nodes: 20\n");
  EXPECT_EQ(run.err, "Illegal move: Nc6\n\nIllegal move: e5\n\n");
  // "new" restores the depth limit of 32 (visible as 32 perft lines). The
  // engine, black, is to move without a move: it reports the result once.
  run = runEngine(std::string("sd 5\nnew\nsetboard ") + stalemate + "\nperft\n");
  EXPECT_EQ(splitLines(run.out).size(), 33u) << run.out;
  EXPECT_EQ(run.out.rfind("1/2-1/2 {Stalemate}\nDepth: 1 Nodes: 0\n", 0), 0u) << run.out;
  // "go" makes the engine move for the side to move at once.
  run = runEngine("sd 1\nnopost\ngo\n");
  EXPECT_EQ(run.out.substr(0, 5), "move ") << run.out;
}

TEST(CommandLoop, CommandLineDepthAndPosition) {
  const char* stalemate = "7k/5Q2/6K1/8/8/8/8/8 b - - 0 1";
  EngineRun run = runEngine("perft\n", {"-sd", "2"});
  EXPECT_EQ(run.out, "Depth: 1 Nodes: 20\nDepth: 2 Nodes: 400\n");
  run = runEngine("perft\n", {"-sdx", "2"});  // compared on three characters
  EXPECT_EQ(run.out, "Depth: 1 Nodes: 20\nDepth: 2 Nodes: 400\n");
  // A depth that is no number leaves 32.
  run = runEngine("perft\n", {"-sd", "deep", stalemate});
  EXPECT_EQ(splitLines(run.out).size(), 32u) << run.out;
  // With a position the engine waits for "go": a move of the side to move
  // gets no answer.
  run = runEngine("perft\ng2g4\nsd 1\nperft\n", {"-sd", "1", "4k3/8/8/8/8/8/6P1/4K3 w - - 0 1"});
  EXPECT_EQ(run.out, "Depth: 1 Nodes: 7\nDepth: 1 Nodes: 5\n");
  // A refused position is reported; the start position stays.
  run = runEngine("perft\n", {"-sd", "1", "8/8/8 w - - 0 1"});
  EXPECT_EQ(run.out, "Error (illegal position): 8/8/8 w - - 0 1\nDepth: 1 Nodes: 20\n");
  // Other first arguments are ignored.
  run = runEngine("sd 1\nperft\n", {"-xx", "7", stalemate});
  EXPECT_EQ(run.out, "Depth: 1 Nodes: 20\n");
}
