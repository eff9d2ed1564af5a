// Position setup from FEN: the accepted forms, the clamps and the rejected texts.
#include <gtest/gtest.h>

#include <string>

#include "board/board_state.h"
#include "board/fen.h"
#include "driver/settings.h"
#include "test_support.h"

TEST(Fen, StartPosition) {
  bookActive = 1;
  setFen(startFen);
  EXPECT_EQ(bookActive, 1);  // the book is the driver's: the reader leaves it alone
  EXPECT_EQ(bitCount(board.byColor[WHITE]), 16);
  EXPECT_EQ(bitCount(board.byColor[BLACK]), 16);
  EXPECT_EQ(board.materialBalance, 0);
  EXPECT_EQ(board.kingSquare[WHITE], 4);
  EXPECT_EQ(board.kingSquare[BLACK], 60);
  EXPECT_EQ(board.boardFlags, 960);
  EXPECT_EQ(board.moveClock, 0);
  EXPECT_EQ(board.sideToMove, WHITE);
  EXPECT_EQ(board.byType[PAWN], 0x00FF00000000FF00ull);
  const BoardState first = board;
  setFen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
  EXPECT_TRUE(boardEquals(board, first));
}

TEST(Fen, FieldsAndDefaults) {
  setFen("8/8/8/8/8/8/8/K6k b - - 0 1");
  const BoardState digits = board;
  setFen("///////K6k b - - 0 1");
  EXPECT_TRUE(boardEquals(board, digits));
  EXPECT_EQ(board.kingSquare[WHITE], 0);
  EXPECT_EQ(board.kingSquare[BLACK], 7);
  EXPECT_EQ(board.moveClock, 1);

  setFen("4k3/8/8/8/8/8/8/4K3");  // placement only
  EXPECT_EQ(board.sideToMove, WHITE);
  EXPECT_EQ(board.boardFlags, 0);
  EXPECT_EQ(board.moveClock, 0);

  setFen("r3k3/8/8/8/8/8/8/4K2R w Kq - 0 1");
  EXPECT_EQ(board.boardFlags, 64 + 512);

  for (uint64_t& k : keyHistory) k = 1;
  setFen("4k3/8/8/3pP3/8/8/8/4K3 w - d6 12 40\n");
  EXPECT_EQ(board.boardFlags, 43);
  EXPECT_EQ(board.moveClock, 12 * 1024 + 78);
  for (int i = 0; i < 78; i++) ASSERT_EQ(keyHistory[i], 0u) << i;
  EXPECT_EQ(keyHistory[78], 1u);
  EXPECT_EQ(setupPlyIndex, 78);
}

TEST(Fen, KeyMatchesTheSamePlacementReachedByMoves) {
  setFen("4k3/8/8/8/8/8/8/4K1N1 w - - 0 1");
  makeMove(encodeMove(6, 21, 0, KNIGHT, WHITE, 0), WHITE);  // Ng1-f3
  const uint64_t byMove = board.pieceKey;
  setFen("4k3/8/8/8/8/5N2/8/4K3 b - - 1 1");
  EXPECT_EQ(board.pieceKey, byMove);
}

TEST(Fen, InvalidTextIsRejectedAndChangesNothing) {
  const std::string longWord(128, '8');
  const char* bad[] = {
      "",                                                   // nothing at all
      "   \n",
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNRR w - - 0 1",  // rank of nine squares
      "4k3/8/8/8/8/8/8/4K3/8 w - - 0 1",                   // nine ranks
      "4k3/8/8/8/8/8/8/4K3/ w - - 0 1",                    // a ninth slash
      "4k3/8/8/8/8/8/8/44K3 w - - 0 1",                    // digits run past the edge
      "4k3/8/8/8/8/8/8/4K2X w - - 0 1",                    // unknown letter
      "4k3/8/8/8/8/8/8/4K2. w - - 0 1",                    // the marker is no piece
      "4k3/8/8/8/8/8/8/4K209 w - - 0 1",                   // 0 and 9 are no counts
      "8/8/8/8/8/8/8/4K3 w - - 0 1",                       // no black king
      "4k3/8/8/8/8/8/8/8 w - - 0 1",                       // no white king
      "4k3/8/8/8/8/8/8/3KK3 w - - 0 1",                    // two white kings
      "4k2k/8/8/8/8/8/8/4K3 w - - 0 1",                    // two black kings
      "4k3/8/8/8/8/N7/PPPPPPPP/QQQQKQQQ w - - 0 1",         // seventeen white pieces
      "4k3/4R3/8/8/8/8/8/4K3 w - - 0 1",                   // side not to move is in check
      "4k3/8/8/8/8/8/8/4K3 w KQkqKQkqKQkqKQkq - 0 1",       // castling field too long
      "4k3/8/8/8/8/8/8/4K3 w - e3e3 0 1",                  // en-passant field too long
  };
  setFen("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 3 9");
  bookActive = 1;
  const BoardState before = board;
  for (const char* fen : bad) {
    EXPECT_EQ(setBoardFromFen(fen), 0) << fen;
    EXPECT_TRUE(boardEquals(board, before)) << fen;
    EXPECT_EQ(bookActive, 1) << fen;
  }
  EXPECT_EQ(setBoardFromFen((longWord + "k w - - 0 1").c_str()), 0);
  EXPECT_TRUE(boardEquals(board, before));
}

TEST(Fen, NumbersOutsideTheClockWidthsAreClamped) {
  struct Case {
    const char* fen;
    int moveClock;
  } cases[] = {
      {"4k3/8/8/8/8/8/8/4K3 w - - 500 10", 127 * 1024 + 18},
      {"4k3/8/8/8/8/8/8/4K3 w - - -5 10", 18},
      {"4k3/8/8/8/8/8/8/4K3 b - - 0 0", 1},
      {"4k3/8/8/8/8/8/8/4K3 b - - 0 -7", 1},
      {"4k3/8/8/8/8/8/8/4K3 w - - 0 100000", 1022},
      {"4k3/8/8/8/8/8/8/4K3 b - - 0 99999999999999999999", 1023},
      {"4k3/8/8/8/8/8/8/4K3 w - - x 7", 0},  // no number: both defaults
      {"4k3/8/8/8/8/8/8/4K3 w - - 3", 3 * 1024},
  };
  for (const Case& c : cases) {
    setFen(c.fen);
    EXPECT_EQ(board.moveClock, c.moveClock) << c.fen;
  }
}

TEST(Fen, CastlingAndEnPassantMustFitThePlacement) {
  struct Case {
    const char* fen;
    int flags;
  } cases[] = {
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", 960},
      {"r3k3/8/8/8/8/8/8/R3K3 w KQkq - 0 1", CASTLE_WQ | CASTLE_BQ},  // h-rooks missing
      {"r3k2r/8/8/8/8/8/8/R2K3R w KQkq - 0 1", CASTLE_BK | CASTLE_BQ},  // white king off e1
      {"r3k2r/8/8/8/8/8/8/R3K2r w KQkq - 0 1", CASTLE_WQ | CASTLE_BK | CASTLE_BQ},  // h1 rook is black
      {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", 43},
      {"4k3/8/8/3pP3/8/8/8/4K3 w - e6 0 1", 0},    // no black pawn on e5
      {"4k3/8/8/8/3Pp3/8/8/4K3 b - d3 0 1", 19},
      {"4k3/8/8/8/3Pp3/8/8/4K3 w - d3 0 1", 0},    // wrong side to move for d3
      {"4k3/8/8/8/3Pp3/8/8/4K3 b - z9 0 1", 0},
      // Repeated letters grant each right once.
      {"r3k2r/8/8/8/8/8/8/R3K2R w KK - 0 1", CASTLE_WK},
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkqKQkq - 0 1", 960},
  };
  for (const Case& c : cases) {
    setFen(c.fen);
    EXPECT_EQ(board.boardFlags, c.flags) << c.fen;
  }
}
