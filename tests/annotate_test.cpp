// The annotate command's pieces in the engine: the PGN reader on the forms
// real files have and on broken ones, SAN text, and the marks of the review.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "annotate/move_classes.h"
#include "annotate/pgn_reader.h"
#include "annotate/position_text.h"
#include "board/board_state.h"
#include "movegen/movegen.h"
#include "search/search_state.h"
#include "test_support.h"

namespace {
// The reader leaves each game in the one global pgnGame, so a test that looks at several games
// needs its own copy of what it checks.
struct ReadGame {
  bool failed;
  int line;
  std::string error;
  std::string moves;  // coordinate moves, blank-separated
  std::string result;
  // Flat across the game: a move without marks leaves no gap, so an index here is not a ply.
  std::vector<int> nags;  // of every move, in order
  std::vector<std::string> comments;
};

// Every game of the text, as the reader leaves each.
std::vector<ReadGame> readAll(const std::string& text) {
  PgnInput in;
  in.text = text.data();
  in.length = text.size();
  std::vector<ReadGame> games;
  // A broken game also counts as read: the call returns true with pgnGame.failed set, and the loop
  // goes on to the game after it.
  while (readPgnGame(in)) {
    // The initialisers follow the order of the fields; a field put in between must be added here
    // too. The moves start empty and are filled below.
    ReadGame g{pgnGame.failed, pgnGame.errorLine, pgnGame.error, "", pgnGame.result, {}, {}};
    for (int i = 0; i < pgnGame.moveCount; i++) {
      g.moves += (i ? " " : "") + coordinateText(pgnGame.moves[i].move);
      for (int k = 0; k < pgnGame.moves[i].nagCount; k++) g.nags.push_back(pgnGame.moves[i].nags[k]);
    }
    // All comments of a game share one text buffer, each a stretch given by offset and length, so
    // the length has to be passed on when copying.
    for (int i = 0; i < pgnGame.commentCount; i++)
      g.comments.emplace_back(pgnGame.commentText + pgnGame.comments[i].offset, pgnGame.comments[i].length);
    games.push_back(g);
  }
  return games;
}

// Every text must come out as exactly one game, the one with tags and no moves included.
// Variations and their nested ones leave no trace in the moves. The check sign is not held against
// the position: after 1... Kd7 the castled rook on f1 gives no check, yet "O-O+" is read.
TEST(PgnReader, ReadsTheFormsOfRealFiles) {
  const struct {
    const char* text;
    const char* moves;
  } cases[] = {
      {"1.e4 e5 2.Nf3 *", "e2e4 e7e5 g1f3"},
      {"1. e4 1... e5 2 . Nf3 2...Nc6 *", "e2e4 e7e5 g1f3 b8c6"},
      {"1 e4 e5 2 Nf3 *", "e2e4 e7e5 g1f3"},
      {"1.e4 e5 2.Nf3 Nc6 3.Bc4 Bc5 4.0-0 Nf6 5.d3 0-0 *", "e2e4 e7e5 g1f3 b8c6 f1c4 f8c5 e1g1 g8f6 d2d3 e8g8"},
      {"1.d4 d5 2.Nc3 Nc6 3.Bf4 Bf5 4.Qd2 Qd7 5.O-O-O O-O-O *", "d2d4 d7d5 b1c3 b8c6 c1f4 c8f5 d1d2 d8d7 e1c1 e8c8"},
      {"1.e4 {a comment\nover two lines} e5 ; to the line end\n2.Nf3 *", "e2e4 e7e5 g1f3"},
      {"1.e4 e5 (1...c5 2.Nf3 (2.c3 d5) 2...d6) 2.Nf3 $1 Nc6 $14 *", "e2e4 e7e5 g1f3 b8c6"},
      {"1.e4\r\ne5\r\n2.Nf3 *\r\n", "e2e4 e7e5 g1f3"},
      {"\xEF\xBB\xBF[Event \"x\"]\n\n1.e4 e5 *", "e2e4 e7e5"},
      {"% an escape line: 1.d4\n1.e4 e5 *", "e2e4 e7e5"},
      {"1.Ng1-f3 d7-d5 2.e2-e4 *", "g1f3 d7d5 e2e4"},
      {"[FEN \"8/P6k/8/8/8/8/8/K7 w - - 0 1\"]\n\n1.a8Q Kg6 *", "a7a8q h7g6"},
      {"[SetUp \"1\"]\n[FEN \"8/P6k/8/8/8/8/8/K7 w - - 0 1\"]\n\n1.a8=N Kg6 *", "a7a8n h7g6"},
      {"[FEN \"4k3/8/8/8/8/8/8/4K2R b K - 0 1\"]\n\n1... Kd7 2. O-O+ *", "e8d7 e1g1"},
      {"1.e4 e5 2.Qh5 Nc6 3.Bc4 Nf6 4.Qxf7# 1-0", "e2e4 e7e5 d1h5 b8c6 f1c4 g8f6 h5f7"},
      {"[Event \"tags only\"]\n\n", ""},
  };
  for (const auto& c : cases) {
    const std::vector<ReadGame> games = readAll(c.text);
    ASSERT_EQ(games.size(), 1u) << c.text;
    EXPECT_FALSE(games[0].failed) << c.text << ": line " << games[0].line << ": " << games[0].error;
    EXPECT_EQ(games[0].moves, c.moves) << c.text;
  }
}

TEST(PgnReader, KeepsMarksCommentsAndResult) {
  const std::vector<ReadGame> games = readAll("{before} 1.e4! e5?! 2.Qh5!! {hm} $18 Nc6 ! 3.Bc4 ?? Nf6?? 4.Qxf7# 1-0");
  ASSERT_EQ(games.size(), 1u);
  EXPECT_FALSE(games[0].failed) << games[0].error;
  EXPECT_EQ(games[0].nags, (std::vector<int>{1, 6, 3, 18, 1, 4, 4}));
  EXPECT_EQ(games[0].comments, (std::vector<std::string>{"before", "hm"}));
  EXPECT_EQ(games[0].result, "1-0");
}

// A game ends at its result, at the next tag or at the end of the input. The first ends at a tag
// and so has an empty result; the third has its result and the next game's tag on one line, which
// must still part them.
TEST(PgnReader, SplitsGamesWithAndWithoutResults) {
  const std::vector<ReadGame> games = readAll(
      "[Event \"a\"]\n\n1.e4 e5\n\n[Event \"b\"]\n\n1.d4 d5 1/2-1/2\n[Event \"c\"]\n1.c4 0-1 [Event \"d\"] 1.Nf3");
  ASSERT_EQ(games.size(), 4u);
  EXPECT_EQ(games[0].moves, "e2e4 e7e5");
  EXPECT_EQ(games[0].result, "");
  EXPECT_EQ(games[1].result, "1/2-1/2");
  EXPECT_EQ(games[2].moves, "c2c4");
  EXPECT_EQ(games[3].moves, "g1f3");
}

TEST(PgnReader, NamesTheLineAndTheFaultAndReadsOn) {
  const struct {
    const char* text;
    int line;
    const char* error;
  } cases[] = {
      {"[Event \"x\"]\n\n1.e4 e5 2.Nf3 d6 3.Bc4 Bg4\n4.Bxe8 Ke7 1-0", 4, "illegal move Bxe8"},
      {"1.e4 e5 2.Xe4 1-0", 1, "not a move: Xe4"},
      {"1.e4 e5\n2.Nf3 {never closed\n", 2, "comment not closed"},
      {"1.e4 e5 ) 2.Nf3 *", 1, "\")\" without \"(\""},
      {"1.e4 e5 (1...c5\n2.Nf3", 1, "variation not closed"},
      {"[Event \"x\"]\n[FEN \"8/8/8/8/8/8/8/8 w - - 0 1\"]\n\n1.e4 *", 2, "bad FEN 8/8/8/8/8/8/8/8 w - - 0 1"},
      {"[Event \"never closed\n1.e4 *", 1, "tag Event not closed on its line"},
      {"1.e4 e5 2.-- d6 *", 1, "null move --"},
      {"1.e4 \x01 e5 *", 1, "unexpected byte 0x01"},
  };
  for (const auto& c : cases) {
    // The sound game appended to each text shows that a fault costs only its own game and that the
    // reader finds the next tag again.
    const std::vector<ReadGame> games = readAll(std::string(c.text) + "\n\n[Event \"next\"]\n\n1.d4 d5 *\n");
    // An open comment runs to the end of the input.
    const bool open = std::string(c.error) == "comment not closed";
    // Fatal on a mismatch, because the checks below index into the list.
    ASSERT_EQ(games.size(), open ? 1u : 2u) << c.text;
    EXPECT_TRUE(games[0].failed) << c.text;
    EXPECT_EQ(games[0].line, c.line) << c.text;
    EXPECT_EQ(games[0].error, c.error) << c.text;
    if (open) continue;
    EXPECT_FALSE(games[1].failed) << c.text << ": " << games[1].error;
    EXPECT_EQ(games[1].moves, "d2d4 d7d5") << c.text;
  }
}

TEST(PgnReader, RefusesWhatWouldOverrunItsBounds) {
  std::string longWord(300, 'a');
  std::vector<ReadGame> games = readAll("1.e4 " + longWord + " *");
  ASSERT_EQ(games.size(), 1u);
  EXPECT_EQ(games[0].error, "word longer than 255 characters");
  std::string deep = "1.e4 ";
  // As many closings as openings follow, so the depth of 70 is the only fault in the text.
  for (int i = 0; i < 70; i++) deep += "( 1.d4 ";
  for (int i = 0; i < 70; i++) deep += ") ";
  games = readAll(deep + "e5 *");
  ASSERT_EQ(games.size(), 1u);
  EXPECT_EQ(games[0].error, "variations nested deeper than 64");
  // A knight's shuffle of 1100 plies is longer than a game can be.
  std::string shuffle;
  // The four plies lead back to the starting squares, so each round is legal again and only the
  // length, 275 * 4 = 1100, can be refused.
  for (int i = 0; i < 275; i++) shuffle += "Nf3 Nf6 Ng1 Ng8 ";
  games = readAll(shuffle + "*");
  ASSERT_EQ(games.size(), 1u);
  EXPECT_EQ(games[0].error, "game longer than the 1023 plies a game can have");
}

// A second piece that reaches the square decides the prefix. Rad1 needs only the file, since the
// rooks stand on a1 and f1; R1a2 needs the rank, as both stand on the a-file. In Qe5d4 the queen
// on e3 shares the file and the one on c5 the rank, so both are written. Without the queen on e3
// the file is enough: Qed4.
TEST(PositionText, SanOfMoves) {
  const struct {
    const char* fen;
    const char* move;  // coordinates
    const char* san;
  } cases[] = {
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "g1f3", "Nf3"},
      {"rnbqkbnr/pppp1ppp/8/4p3/3P4/8/PPP1PPPP/RNBQKBNR w KQkq - 0 2", "d4e5", "dxe5"},
      {"4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", "e1g1", "O-O"},
      {"4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", "e1c1", "O-O-O"},
      {"3k4/8/8/8/8/8/8/R3K2R w KQ - 0 1", "e1c1", "O-O-O+"},
      {"4k3/8/8/8/8/8/8/R4RK1 w - - 0 1", "a1d1", "Rad1"},
      {"4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", "h1h8", "Rh8+"},
      {"4k3/8/8/8/R7/8/8/R3K3 w Q - 0 1", "a1a2", "R1a2"},
      {"k7/8/8/2Q1Q3/8/2Q5/8/4K3 w - - 0 1", "e5d4", "Qed4"},
      {"k7/8/8/2Q1Q3/8/2Q1Q3/8/4K3 w - - 0 1", "e5d4", "Qe5d4"},
      {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 2", "e5d6", "exd6"},
      {"1r2k3/P7/8/8/8/8/8/4K3 w - - 0 1", "a7b8q", "axb8=Q+"},
      {"6k1/5ppp/8/8/8/8/8/R3K3 w Q - 0 1", "a1a8", "Ra8#"},
  };
  for (const auto& c : cases) {
    setFen(c.fen);
    const int side = board.sideToMove;
    generateMoves(checkersOf(board.kingSquare[side], side), side, 0, true, true);
    Move move = 0;
    // The coordinate text includes the promotion letter, so "a7b8q" picks the queen out of the
    // promotions on that square. Zero stays as the sign that no generated move matched.
    for (int i = 0; i < moveListCount[0]; i++)
      if (coordinateText(moveLists[0][i]) == c.move) move = moveLists[0][i];
    ASSERT_NE(move, 0) << c.fen << " " << c.move;
    char san[SAN_TEXT_SIZE];
    moveToSan(move, san);
    EXPECT_STREQ(san, c.san) << c.fen << " " << c.move;
  }
}

// The comparison is of the whole text, so castling rights, the en passant square and both counters
// (17 and 42 in the last one) must survive the trip through the board.
TEST(PositionText, FenOfTheBoardSetsUpTheSameBoard) {
  for (const char* fen : {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
                          "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
                          "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3",
                          "8/8/8/4k3/8/8/4P3/4K3 b - - 17 42"}) {
    setFen(fen);
    char text[FEN_TEXT_SIZE];
    positionToFen(text);
    EXPECT_STREQ(text, fen);
  }
}

TEST(MoveClasses, CurveThresholdsAndTheMissedMate) {
  // Scores are in millionths, and mate scores reach the very ends of the range.
  EXPECT_EQ(expectedScore(0), 500000);
  EXPECT_EQ(expectedScore(400), 909091);  // 1 / (1 + 10^-1)
  EXPECT_EQ(expectedScore(-400), 90909);
  EXPECT_EQ(expectedScore(MATE_SCORE - 5), 1000000);
  EXPECT_EQ(expectedScore(5 - MATE_SCORE), 0);
  // Losses are measured on the curve, not in centipawns: 800 to 500 drops only from 0.990 to
  // 0.947, about 0.043, and stays unmarked. A missed mate in one is judged apart from the curve:
  // falling to 900 costs under 0.006, and to a slower mate nothing, yet both are blunders. A
  // slower mate is no fault when the mate was not in one.
  const struct {
    int before, after;
    bool best, mates;
    int moveClass;
  } cases[] = {
      {0, -30, false, false, MOVE_UNMARKED},      // 0.043 lost
      {0, -36, false, false, MOVE_INACCURACY},    // 0.0517
      {0, -71, false, false, MOVE_MISTAKE},       // 0.1009
      {0, -148, false, false, MOVE_BLUNDER},      // 0.2010
      {0, -300, true, false, MOVE_UNMARKED},      // the engine's best
      {800, 500, false, false, MOVE_UNMARKED},    // still winning
      {100, -(MATE_SCORE - 3), false, false, MOVE_BLUNDER},  // walks into a mate
      {MATE_SCORE - 1, 900, false, false, MOVE_BLUNDER},     // the mate in one missed
      {MATE_SCORE - 1, MATE_SCORE - 3, false, false, MOVE_BLUNDER},
      {MATE_SCORE - 1, MATE_SCORE, false, true, MOVE_UNMARKED},  // another mate in one
      {MATE_SCORE - 5, MATE_SCORE - 9, false, false, MOVE_UNMARKED},
  };
  for (const auto& c : cases) {
    const MoveJudgement j = judgeMove(c.before, c.after, c.best, c.mates);
    EXPECT_EQ(j.moveClass, c.moveClass) << c.before << " -> " << c.after;
    // The best move has its loss set to zero even where the scores differ: 0 to -300 would be
    // about 0.35 on the curve.
    if (c.best) {
      EXPECT_EQ(j.loss, 0);
    }
  }
}
}  // namespace
