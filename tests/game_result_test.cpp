// Root move execution and game results: the result lines through the real
// binary in force mode, and the bookkeeping of a game move in process.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "board/fen.h"
#include "driver/move_text.h"
#include "driver/root_moves.h"
#include "driver/settings.h"
#include "movegen/movegen.h"
#include "search/search_tables.h"
#include "test_support.h"

namespace {
// Plies (one a line) fed to the engine after "force" (and an optional
// position); returns what it printed on standard output.
EngineRun playGame(const std::string& moves, const std::string& fen = "") {
  std::string input = "force\n";
  if (!fen.empty()) input += "setboard " + fen + "\n";
  return runEngine(input + moves);
}

Move parsed(const char* text) {
  char buffer[16];
  std::strncpy(buffer, text, sizeof(buffer) - 1);
  buffer[sizeof(buffer) - 1] = 0;
  return moveFromText(buffer, board.sideToMove, 0);
}

// Plays a move given as text through the root, with its printed output.
int playText(const char* text, std::string* out = nullptr) {
  const Move m = parsed(text);
  EXPECT_GT(m, 0) << text;
  testing::internal::CaptureStdout();
  const int result = m > 0 ? playMoveAtRoot(m) : -99;
  const std::string printed = testing::internal::GetCapturedStdout();
  if (out) *out = printed;
  return result;
}
}  // namespace

TEST(GameResult, ResultLinesThroughTheBinary) {
  const struct {
    const char* name;
    const char* fen;
    const char* moves;
    const char* out;
  } games[] = {
      {"fool's mate", "", "f3\ne5\ng4\nQh4\n", "0-1 {Black mates}\n"},
      {"scholar's mate", "", "e4\ne5\nBc4\nNc6\nQh5\nNf6\nQxf7\n", "1-0 {White mates}\n"},
      {"stalemate", "7k/8/6K1/8/8/8/5Q2/8 w - - 0 1", "Qf7\n", "1/2-1/2 {Stalemate}\n"},
      {"stalemate before the fifty-move rule", "7k/8/6K1/8/8/8/5Q2/8 w - - 99 80", "Qf7\n",
       "1/2-1/2 {Stalemate}\n"},
      {"mate before the fifty-move rule", "7k/8/6K1/8/8/8/8/R7 w - - 99 80", "Ra8\n", "1-0 {White mates}\n"},
      {"fifty-move rule", "4k3/8/8/8/8/8/8/R3K3 w - - 98 60", "Ra2\nKd8\n",
       "1/2-1/2 {Draw by Fifty Move Rule}\n"},
      // The set-up position is the first occurrence: the third one comes at ply 8.
      {"second occurrence is no draw", "", "Nf3\nNf6\nNg1\nNg8\nNf3\nNf6\nNg1\n", ""},
      {"threefold repetition of the start", "", "Nf3\nNf6\nNg1\nNg8\nNf3\nNf6\nNg1\nNg8\n",
       "1/2-1/2 {Draw by Repetition}\n"},
      {"threefold repetition after a pawn move", "", "e3\ne6\nNf3\nNf6\nNg1\nNg8\nNf3\nNf6\nNg1\nNg8\n",
       "1/2-1/2 {Draw by Repetition}\n"},
      {"no repetition across a pawn move", "", "Nf3\nNf6\nNg1\nNg8\ne3\ne6\nNf3\nNf6\nNg1\nNg8\n", ""},
  };
  for (const auto& g : games) {
    const EngineRun run = playGame(g.moves, g.fen);
    EXPECT_EQ(run.status, 0) << g.name;
    EXPECT_EQ(run.out, g.out) << g.name;
    EXPECT_EQ(run.err, "") << g.name;
  }
}

// Endings a capture leaves with at most one minor piece a side. Only the dead
// ones end the game; in the others mate is still possible, so the engine
// claims nothing and, asked to move, answers with a legal move.
TEST(GameResult, OnlyDeadEndingsAreAnnouncedAfterACapture) {
  const struct {
    const char* name;
    const char* fen;
    const char* capture;
    bool dead;
  } endings[] = {
      {"king against king", "8/8/8/8/3k4/8/3nK3/8 w - - 0 1", "Kxd2", true},
      {"bishop against king", "8/8/8/4k3/8/8/2p5/3BK3 w - - 0 1", "Bxc2", true},
      {"knight against king", "8/8/8/4k3/8/4N3/2p5/4K3 w - - 0 1", "Nxc2", true},
      {"bishops on light squares", "8/8/8/4k2b/8/8/2p5/3BK3 w - - 0 1", "Bxc2", true},
      {"bishops on dark squares, black captures", "3bk3/2P5/8/8/4K3/8/8/2B5 b - - 0 1", "Bxc7", true},
      {"bishops on opposite colours", "8/8/8/4k1b1/8/8/2p5/3BK3 w - - 0 1", "Bxc2", false},
      {"knight against knight", "8/8/8/4k1n1/8/4N3/2p5/4K3 w - - 0 1", "Nxc2", false},
      {"bishop against knight", "8/8/8/4k1n1/8/8/2p5/3BK3 w - - 0 1", "Bxc2", false},
      {"knight against bishop, black captures", "3bk3/2P5/8/8/4K3/8/8/6N1 b - - 0 1", "Bxc7", false},
  };
  for (const auto& e : endings) {
    if (e.dead) {
      const EngineRun run = playGame(std::string(e.capture) + "\n", e.fen);
      EXPECT_EQ(run.status, 0) << e.name;
      EXPECT_EQ(run.err, "") << e.name;
      EXPECT_EQ(run.out, "1/2-1/2 {Insufficient material}\n") << e.name;
      continue;
    }
    const EngineRun run = playGame(std::string("post\nsd 3\n") + e.capture + "\ngo\n", e.fen);
    EXPECT_EQ(run.status, 0) << e.name;
    EXPECT_EQ(run.err, "") << e.name;
    EXPECT_EQ(run.out.find("1/2-1/2"), std::string::npos) << e.name << ": " << run.out;
    std::string reply;
    int iterations = 0;
    for (const std::string& line : splitLines(run.out)) {
      int depth = 0, score = -1;
      if (line.rfind("move ", 0) == 0) {
        reply = line.substr(5);
      } else if (std::sscanf(line.c_str(), "%d %d", &depth, &score) == 2) {
        // Inside the search the ending still scores as a draw.
        EXPECT_EQ(score, 0) << e.name << ": " << line;
        iterations++;
      }
    }
    EXPECT_EQ(iterations, 3) << e.name << ": " << run.out;
    setFen(e.fen);
    EXPECT_EQ(playText(e.capture), GAME_GOES_ON) << e.name;
    EXPECT_GT(parsed(reply.c_str()), 0) << e.name << ": move " << reply;
  }
}

TEST(GameResult, MovesAfterTheEndAreIllegal) {
  const EngineRun run = playGame("f3\ne5\ng4\nQh4\na3\nKe2\n");
  EXPECT_EQ(run.out, "0-1 {Black mates}\n");
  EXPECT_EQ(run.err, "Illegal move: a3\n\nIllegal move: Ke2\n\n");
}

TEST(GameResult, AnOpponentMoveThatEndsTheGameLeavesTheEngineInForceMode) {
  // The engine plays black from the start; after white's mating move it
  // must not answer the next white move (played after taking the mate back).
  const char* fen = "7k/8/6K1/8/8/8/8/R7 w - - 0 1";
  EngineRun run = runEngine(std::string("sd 1\nsetboard ") + fen + "\nRa8\nundo\nRb1\n");
  EXPECT_EQ(run.out, "1-0 {White mates}\n");
  // Without the mate the engine answers the same move.
  run = runEngine(std::string("sd 1\nsetboard ") + fen + "\nRb1\n");
  EXPECT_NE(run.out.find("move "), std::string::npos) << run.out;
}

TEST(GameResult, GameTooLongEndsAtTheLastPlyOfTheHistory) {
  // Full move 511 with white to move is ply index 1020; three plies reach 1023.
  const char* fen = "4k3/p7/8/8/8/8/P7/4K1N1 w - - 0 511";
  EngineRun run = playGame("Nf3\nKd8\nNg1\nKd7\ngo\nundo\nNe5\nKc7\nnew\nforce\ne4\n", fen);
  EXPECT_EQ(run.status, 0);
  // No "move" line: at the last ply the engine does not think even after "go".
  EXPECT_EQ(run.out, "1/2-1/2 {Game too long}\n1/2-1/2 {Game too long}\n");
  EXPECT_EQ(run.err, "Illegal move: Kd7\n\nIllegal move: Kc7\n\n");

  // A position set up at the last ply takes no move at all; texts that are
  // no move stay unknown.
  run = playGame("Kd8\nhello\n", "4k3/p7/8/8/8/8/P7/4K1N1 b - - 0 512");
  EXPECT_EQ(run.out, "UNKNOWN COMMAND: hello\n\n");
  EXPECT_EQ(run.err, "Illegal move: Kd8\n\n");
}

TEST(GameResult, GameTooLongInProcess) {
  const bool wasPondering = pondering;
  setFen("4k3/p7/8/8/8/8/P7/4K1N1 w - - 0 512");  // ply index 1022
  ASSERT_TRUE(gameHasRoom(board.moveClock));
  pondering = 1;
  EXPECT_EQ(playText("Nf3"), 1);  // no room for a ponder search
  takeBackLastMove();
  pondering = 0;
  std::string out;
  EXPECT_EQ(playText("Nf3", &out), GAME_TOO_LONG);
  EXPECT_EQ(out, "1/2-1/2 {Game too long}\n");
  EXPECT_EQ(board.moveClock & HISTORY_MASK, LAST_GAME_PLY);
  EXPECT_FALSE(gameHasRoom(board.moveClock));
  // Played anyway, the move is refused and the board stays as it is.
  const BoardState before = board;
  const Move m = parsed("Kd8");
  ASSERT_GT(m, 0);
  EXPECT_EQ(playMoveAtRoot(m), GAME_TOO_LONG);
  EXPECT_TRUE(boardEquals(board, before));
  // A mate on the last ply is still a mate.
  setFen("7k/8/6K1/8/8/8/8/R7 w - - 0 512");
  EXPECT_EQ(playText("Ra8", &out), BLACK_MATED);
  EXPECT_EQ(out, "1-0 {White mates}\n");
  pondering = wasPondering;
}

TEST(RootMoves, GameMoveBookkeeping) {
  setFen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
  for (int i = 0; i < KILLER_SLOTS; i++) killerMove[i] = 1000 + i;
  for (int& h : historyTable) h = 7;
  EXPECT_EQ(playText("e4"), GAME_GOES_ON);
  for (int i = 0; i < KILLER_SLOTS - 1; i++) ASSERT_EQ(killerMove[i], 1001 + i);
  EXPECT_EQ(killerMove[KILLER_SLOTS - 1], 1000 + KILLER_SLOTS - 1);
  for (int h : historyTable) ASSERT_EQ(h, 0);
  EXPECT_EQ(board.sideToMove, BLACK);
  EXPECT_EQ(keyHistory[1], positionKey(BLACK));
  // The ply-0 list holds black's replies.
  EXPECT_EQ(moveListCount[0], 20);
  EXPECT_EQ(moveColor(moveLists[0][0]), BLACK);
  for (int& k : killerMove) k = 0;
}

TEST(RootMoves, PonderingPlaysSilently) {
  setFen("rnbqkbnr/pppp1ppp/8/4p3/6P1/5P2/PPPPP2P/RNBQKBNR b KQkq - 0 2");
  pondering = 1;
  std::string out;
  EXPECT_EQ(playText("Qh4", &out), 1);  // mates: no reply, nothing printed
  EXPECT_EQ(out, "");
  takeBackLastMove();
  EXPECT_EQ(playText("Nc6", &out), 0);
  EXPECT_EQ(out, "");
  takeBackLastMove();
  pondering = 0;
}

TEST(RootMoves, FindLegalPvMoveAndPonderHint) {
  setFen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
  const Move e2e4 = parsed("e4");
  playMoveAtRoot(e2e4);
  const Move e7e5 = parsed("e5");
  const Move d2d4 = encodeMove(squareOf("d2"), squareOf("d4"), 0, PAWN, WHITE, 0);
  pvTable[0][0] = e2e4;
  pvTable[0][1] = e7e5;
  EXPECT_EQ(findLegalPvMove(BLACK, 1), e7e5);
  EXPECT_EQ(findLegalPvMove(BLACK, 0), 0);  // a white move is no black move
  EXPECT_EQ(findLegalPvMove(WHITE, 0), 0);  // e2-e4 is played already

  const BoardState before = board;
  EXPECT_EQ(ponderHint(), 0);
  EXPECT_EQ(pondering, 1);
  EXPECT_EQ(ponderMove, e7e5);
  EXPECT_EQ(board.sideToMove, WHITE);
  EXPECT_EQ(board.moveClock & HISTORY_MASK, 2);
  takeBackLastMove();
  pondering = 0;
  ponderMove = 0;
  EXPECT_TRUE(boardEquals(board, before));

  pvTable[0][1] = d2d4;  // not a black move: nothing to ponder on
  EXPECT_EQ(ponderHint(), -1);
  EXPECT_EQ(pondering, 0);
  EXPECT_EQ(ponderMove, 0);
  EXPECT_TRUE(boardEquals(board, before));

  // An expected reply that would leave the engine mated is taken back.
  setFen("rnbqkbnr/pppp1ppp/8/4p3/6P1/5P2/PPPPP2P/RNBQKBNR b KQkq - 0 2");
  const BoardState mateBefore = board;
  pvTable[0][1] = parsed("Qh4");
  EXPECT_EQ(ponderHint(), -1);
  EXPECT_EQ(pondering, 0);
  EXPECT_EQ(ponderMove, 0);
  EXPECT_TRUE(boardEquals(board, mateBefore));

  // No legal move at all.
  setFen("rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3");
  pvTable[0][0] = d2d4;
  EXPECT_EQ(findLegalPvMove(WHITE, 0), 0);
  pvTable[0][0] = pvTable[0][1] = 0;
}

// A position set up at the last ply (ply index 1023) with the engine to move:
// the result is printed once, as when a move reaches that ply; a mate or
// stalemate there is announced as such. Moves stay refused.
TEST(GameResult, EngineToMoveInAPositionSetUpAtTheLastPly) {
  const struct {
    const char* input;
    const char* out;
    const char* err;
  } cases[] = {
      {"setboard 4k3/8/8/8/8/8/8/4K2R b - - 0 512\nKd7\ngo\n", "1/2-1/2 {Game too long}\n", "Illegal move: Kd7\n\n"},
      {"force\nsetboard 4k3/8/8/8/8/8/8/4K2R b - - 0 512\ngo\ngo\nforce\ngo\n", "1/2-1/2 {Game too long}\n", ""},
      {"force\nsetboard 4k3/8/8/8/8/8/8/4K2R b - - 0 512\ngo\nsetboard 4k3/8/8/8/8/8/8/4K2R b - - 0 512\ngo\n",
       "1/2-1/2 {Game too long}\n1/2-1/2 {Game too long}\n", ""},
      {"force\nsetboard 4k3/4Q3/4K3/8/8/8/8/8 b - - 0 512\ngo\n", "1-0 {White mates}\n", ""},
      {"force\nsetboard k7/2Q5/1K6/8/8/8/8/8 b - - 0 512\ngo\n", "1/2-1/2 {Stalemate}\n", ""},
  };
  for (const auto& c : cases) {
    const EngineRun run = runEngine(c.input);
    EXPECT_EQ(run.status, 0) << c.input;
    EXPECT_EQ(run.out, c.out) << c.input;
    EXPECT_EQ(run.err, c.err) << c.input;
  }
}
