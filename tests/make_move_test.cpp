// Making and taking back moves, the history stack and the draw rules.
#include <gtest/gtest.h>

#include "board/board_state.h"
#include "test_support.h"

namespace {
Move mv(const char* from, const char* to, int piece, int color, int captured = 0, int promotion = 0) {
  return encodeMove(squareOf(from), squareOf(to), promotion, piece, color, captured);
}

// Makes the move, checks the expected effect, takes it back and checks that
// every field of the position is restored.
void makeAndRestore(const char* fen, Move m, void (*check)()) {
  setFen(fen);
  const BoardState before = board;
  makeMove(m, moveColor(m));
  check();
  unmakeMove(m, moveColor(m));
  EXPECT_TRUE(boardEquals(board, before)) << fen;
}

// Plays a move at game level: history entry, side flip and key history.
void play(Move m) {
  makeMove(m, board.sideToMove);
  board.sideToMove ^= 1;
  keyHistory[board.moveClock & HISTORY_MASK] = positionKey(board.sideToMove);
}
}  // namespace

TEST(MakeMove, FlagsAndClockOfTheOpeningMoves) {
  setFen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
  makeMove(mv("e2", "e4", PAWN, WHITE), WHITE);
  EXPECT_EQ(board.boardFlags, 980);
  EXPECT_EQ(board.moveClock, 1);
  makeMove(mv("e7", "e5", PAWN, BLACK), BLACK);
  EXPECT_EQ(board.boardFlags, 960 + 44);
  EXPECT_EQ(board.moveClock, 2);
  makeMove(mv("g1", "f3", KNIGHT, WHITE), WHITE);
  EXPECT_EQ(board.boardFlags, 960);
  EXPECT_EQ(board.moveClock, 1024 + 3);
}

TEST(MakeMove, SpecialMovesRestoreEveryField) {
  makeAndRestore("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", mv("e1", "g1", KING, WHITE), [] {
    EXPECT_EQ(board.boardFlags, 640);
    EXPECT_EQ(board.kingSquare[WHITE], squareOf("g1"));
    EXPECT_EQ(board.byType[ROOK] & board.byColor[WHITE], squares({"a1", "f1"}));
  });
  makeAndRestore("r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", mv("e8", "c8", KING, BLACK), [] {
    EXPECT_EQ(board.boardFlags, CASTLE_WK | CASTLE_WQ);
    EXPECT_EQ(board.byType[ROOK] & board.byColor[BLACK], squares({"d8", "h8"}));
  });
  makeAndRestore("4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", mv("e5", "d6", PAWN, WHITE, EP_MARKER), [] {
    EXPECT_EQ(board.byType[PAWN], squares({"d6"}));
    EXPECT_EQ(board.byColor[BLACK], squares({"e8"}));
    EXPECT_EQ(board.materialBalance, 100);
    EXPECT_EQ(board.boardFlags & EP_MASK, 0);
  });
  // Pawn takes the h8 rook and promotes: right k goes, material +500 +850.
  makeAndRestore("r3k2r/6P1/8/8/8/8/8/4K3 w kq - 0 1", mv("g7", "h8", PAWN, WHITE, ROOK, QUEEN), [] {
    EXPECT_EQ(board.boardFlags, CASTLE_BQ);
    EXPECT_EQ(board.materialBalance, 100 - 1000 + 1350);
    EXPECT_EQ(board.byType[QUEEN], squares({"h8"}));
    EXPECT_EQ(board.byType[PAWN], 0u);
  });
  // A rook leaving its corner clears its own right only.
  makeAndRestore("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", mv("a1", "a5", ROOK, WHITE), [] {
    EXPECT_EQ(board.boardFlags, 960 & ~CASTLE_WQ);
  });
  makeAndRestore("4k3/8/8/8/8/8/1p6/R3K3 b Q - 0 1", mv("b2", "a1", PAWN, BLACK, ROOK, KNIGHT), [] {
    EXPECT_EQ(board.boardFlags, 0);
    EXPECT_EQ(board.byType[KNIGHT], squares({"a1"}));
  });
}

TEST(MakeMove, TakeBackLastMoveUndoesGameMovesOnly) {
  setFen("4k3/8/8/8/8/8/8/4K1N1 w - - 0 1");
  const BoardState start = board;
  play(mv("g1", "f3", KNIGHT, WHITE));
  play(mv("e8", "d8", KING, BLACK));
  EXPECT_EQ(takeBackLastMove(), 1);
  EXPECT_EQ(takeBackLastMove(), 1);
  EXPECT_TRUE(boardEquals(board, start));
  EXPECT_EQ(takeBackLastMove(), 0);  // nothing played since the set-up
  EXPECT_TRUE(boardEquals(board, start));
}

TEST(MakeMove, MakeUnmakeStaysInsideTheHistoryAcrossTheLastPly) {
  // Full-move 512 with black to move is ply index 1023, the last history slot.
  setFen("4k3/8/8/8/8/8/8/4K1N1 b - - 0 512");
  const BoardState before = board;
  const Move m = mv("e8", "d8", KING, BLACK);
  makeMove(m, BLACK);
  unmakeMove(m, BLACK);
  EXPECT_TRUE(boardEquals(board, before));
}

TEST(Draw, Repetition) {
  setFen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
  keyHistory[0] = positionKey(WHITE);
  const Move cycle[] = {mv("g1", "f3", KNIGHT, WHITE), mv("g8", "f6", KNIGHT, BLACK),
                        mv("f3", "g1", KNIGHT, WHITE), mv("f6", "g8", KNIGHT, BLACK)};
  for (Move m : cycle) play(m);
  const uint64_t key = positionKey(WHITE);
  EXPECT_EQ(drawByRule(key, 1), 1);
  EXPECT_EQ(drawByRule(key, 2), 0);
  for (Move m : cycle) play(m);
  EXPECT_EQ(drawByRule(key, 2), 1);
}

TEST(Draw, FiftyMovesAndMaterial) {
  // The fifty-move count wins even when the position also repeats.
  setFen("4k3/8/8/8/8/8/8/R3K3 w - - 100 80");
  keyHistory[board.moveClock & HISTORY_MASK] = positionKey(WHITE);
  keyHistory[(board.moveClock & HISTORY_MASK) - 2] = positionKey(WHITE);
  EXPECT_EQ(drawByRule(positionKey(WHITE), 1), 2);
  setFen("4k3/8/8/8/8/8/8/R3K3 w - - 99 80");
  EXPECT_EQ(drawByRule(positionKey(WHITE), 1), 0);

  struct Case {
    const char* fen;
    int result;
  } material[] = {
      {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", 3},
      {"4k3/8/8/3n4/8/8/8/4KB2 w - - 0 1", 3},
      {"4k3/8/8/8/8/8/8/4KNN1 w - - 0 1", 0},
      {"4k3/8/8/8/8/8/8/4K2R w - - 0 1", 0},
      {"4k3/p7/8/8/8/8/8/4K3 w - - 0 1", 0},
      {"4k3/8/8/8/8/8/8/4K3 w - - 4 1", 0},  // only looked at within 3 plies of the capture
  };
  for (const auto& c : material) {
    setFen(c.fen);
    EXPECT_EQ(drawByRule(positionKey(board.sideToMove), 1), c.result) << c.fen;
  }
}

TEST(Draw, RepetitionWalkStopsAtTheFirstHistoryEntry) {
  // Half-move clock 60 with only 20 plies of history: the walk ends at index 0.
  setFen("4k3/8/8/8/8/8/8/R3K3 w - - 60 11");
  keyHistory[0] = positionKey(WHITE);
  EXPECT_EQ(drawByRule(positionKey(WHITE), 1), 1);
  EXPECT_EQ(drawByRule(positionKey(WHITE), 2), 0);
}
