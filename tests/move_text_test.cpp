// Move text: parsing coordinate and algebraic moves against the legal moves,
// and printing moves and the principal variation.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "board/fen.h"
#include "driver/move_text.h"
#include "driver/settings.h"
#include "movegen/movegen.h"
#include "search/search_tables.h"
#include "test_support.h"

namespace {
// Coordinate text of a move, written out here independently of printMove.
std::string coordinates(Move m) {
  if (m == NOT_A_MOVE) return "no move";
  if (m == 0) return "illegal";
  return coordinateText(m);
}

// Parses text from a heap buffer of exactly its size, so that a read past
// its NUL is caught by the address sanitizer. Returns the result and leaves
// the text as the parser left it in *after.
Move parse(const std::string& text, int colour, Move candidate = 0, std::string* after = nullptr) {
  char* buffer = static_cast<char*>(std::malloc(text.size() + 1));
  std::memcpy(buffer, text.c_str(), text.size() + 1);
  const Move m = moveFromText(buffer, colour, candidate);
  if (after) *after = buffer;
  std::free(buffer);
  return m;
}

struct TextCase {
  const char* fen;
  const char* text;
  const char* expected;  // coordinate text, "illegal" (0) or "no move" (-1)
};

const char* const START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
// Knights g1 and g5 both reach f3; pawns c4 and e4 can take d5; rooks b1
// and h6 can take b6.
const char* const PIECES = "4k3/8/1p5R/3p2N1/2P1P3/8/8/1R4NK w - - 0 1";
// Pawn e7 can promote on e8 or take on d8.
const char* const PROMOTION = "3r3k/4P3/8/8/8/8/8/K7 w - - 0 1";
const char* const CASTLING = "r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1";
const char* const CASTLING_WHITE = "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1";
const char* const CASTLING_BLOCKED = "r3kb1r/8/8/8/8/8/8/R3K2R b KQkq - 0 1";
const char* const KING_ON_F8 = "r4k1r/8/8/8/8/8/8/R3K2R b KQ - 0 1";
const char* const MATED = "rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3";

const TextCase textCases[] = {
    // The same pawn move in every form; line ends and marks after it end the text.
    {START, "e2e4", "e2e4"},
    {START, "e2e4\n", "e2e4"},
    {START, "Pe4", "e2e4"},
    {START, "e4", "e2e4"},
    {START, "e4\n", "e2e4"},
    {START, "e4 ", "e2e4"},
    {START, "e4\xe9", "e2e4"},  // a byte above 127 reads as below '0'
    {START, "Ng1f3", "g1f3"},   // coordinate form: the piece letter is ignored
    {START, "Nf3", "g1f3"},
    {START, "Nf3+", "g1f3"},
    {START, "Nf3#", "g1f3"},
    {START, "Nf3!", "g1f3"},
    {START, "nf3", "no move"},  // lower-case n is no piece letter and no file
    {START, "Nf3?", "no move"},  // '?' starts a coordinate destination
    {START, "Xe4", "no move"},
    {START, "0-0", "no move"},
    {START, "N\xc3" "f3", "no move"},
    {START, "e2e\xff", "no move"},
    {START, "e2e", "no move"},
    {START, "e", "no move"},
    {START, "N", "no move"},
    {START, "", "no move"},
    {START, "   ", "no move"},
    {START, "\n", "no move"},
    {START, "e2-e4", "illegal"},  // destination e2, stops at '-'
    {START, "e5", "illegal"},
    {START, "Ke2", "illegal"},
    // Disambiguation by file and rank, capture marks anywhere they may stand.
    {PIECES, "Nf3", "g1f3"},
    {PIECES, "N1f3", "g1f3"},
    {PIECES, "N5f3", "g5f3"},
    {PIECES, "N5xf3", "g5f3"},
    {PIECES, "Ngf3", "g1f3"},
    {PIECES, "Ne4", "illegal"},  // own pawn there
    {PIECES, "exd5", "e4d5"},
    {PIECES, "cxd5", "c4d5"},
    {PIECES, "cd5", "c4d5"},
    {PIECES, "bxd5", "illegal"},
    {PIECES, "Rxb6", "b1b6"},
    {PIECES, "R1xb6", "b1b6"},
    {PIECES, "R6xb6", "h6b6"},
    {PIECES, "Rhxb6", "h6b6"},
    {PIECES, "Rhb6", "h6b6"},
    {PIECES, "Rxb7", "illegal"},
    {PIECES, "R9xb6", "no move"},
    // Promotions: coordinate letters in either case, "=" in algebraic form,
    // the first promotion generated (the queen) when none is named.
    {PROMOTION, "e7e8q", "e7e8q"},
    {PROMOTION, "e7e8Q", "e7e8q"},
    {PROMOTION, "e7e8n", "e7e8n"},
    {PROMOTION, "e7e8r", "e7e8r"},
    {PROMOTION, "e7e8b", "e7e8b"},
    {PROMOTION, "e7e8", "e7e8q"},
    {PROMOTION, "e8", "e7e8q"},
    {PROMOTION, "e8=Q", "e7e8q"},
    {PROMOTION, "e8=N", "e7e8n"},
    {PROMOTION, "e8=b", "e7e8b"},
    {PROMOTION, "e8=", "e7e8q"},
    {PROMOTION, "e8=K", "illegal"},
    {PROMOTION, "exd8=R", "e7d8r"},
    {PROMOTION, "exd8=R+", "e7d8r"},
    {PROMOTION, "e7d8", "e7d8q"},
    {PROMOTION, "e8Q", "no move"},
    {PROMOTION, "e8q", "no move"},
    // Castling is rewritten to a king move of two files.
    {CASTLING, "O-O", "e8g8"},
    {CASTLING, "O-O-O", "e8c8"},
    {CASTLING, "O-O+\n", "e8g8"},
    {CASTLING_WHITE, "O-O", "e1g1"},
    {CASTLING_WHITE, "O-O-O", "e1c1"},
    {CASTLING_WHITE, "e1g1", "e1g1"},
    {CASTLING_BLOCKED, "O-O", "illegal"},
    {CASTLING_BLOCKED, "O-O-O", "e8c8"},
    {KING_ON_F8, "O-O", "f8g8"},  // any king move to g8 fits
    {CASTLING, "0-0", "no move"},
    // No legal move at all.
    {MATED, "e2e4", "illegal"},
    {MATED, "Kf2", "illegal"},
};
}  // namespace

TEST(MoveText, TextCases) {
  for (const TextCase& c : textCases) {
    setFen(c.fen);
    EXPECT_EQ(coordinates(parse(c.text, board.sideToMove)), c.expected) << c.fen << " / \"" << c.text << "\"";
  }
}

TEST(MoveText, TextsFillingAWholeInputLine) {
  // 254 characters: what one read of the command loop holds at most.
  setFen(START);
  EXPECT_EQ(coordinates(parse("e2e4" + std::string(250, ' '), WHITE)), "e2e4");
  EXPECT_EQ(coordinates(parse("e4" + std::string(252, '+'), WHITE)), "e2e4");
  EXPECT_EQ(coordinates(parse(std::string(250, ' ') + "e2e4", WHITE)), "no move");
  EXPECT_EQ(coordinates(parse(std::string(251, 'N') + "f3", WHITE)), "no move");
  EXPECT_EQ(coordinates(parse(std::string(254, '\xff'), WHITE)), "no move");
}

TEST(MoveText, CastlingIsRewrittenInPlace) {
  setFen(CASTLING);
  const struct {
    const char* text;
    int colour;
    const char* after;
  } rewrites[] = {
      {"O-O\n", BLACK, "Kg8\n"},
      {"O-O-O\n", BLACK, "Kc8-O\n"},
      {"O-O", WHITE, "Kg1"},
      {"O-O-O", WHITE, "Kc1-O"},
      {"O-", WHITE, "O-"},
  };
  for (const auto& r : rewrites) {
    std::string after;
    parse(r.text, r.colour, 0, &after);
    EXPECT_EQ(after, r.after) << r.text;
  }
}

TEST(MoveText, ColourArgumentChoosesTheMover) {
  setFen(START);
  EXPECT_EQ(coordinates(parse("e5", BLACK)), "e7e5");
  EXPECT_EQ(coordinates(parse("Nf6", BLACK)), "g8f6");
  EXPECT_EQ(coordinates(parse("e4", BLACK)), "illegal");
}

TEST(MoveText, CandidateIsTestedWithoutGeneratingMoves) {
  setFen(START);
  const Move e2e4 = parse("e2e4", WHITE);
  ASSERT_GT(e2e4, 0);
  moveListCount[0] = 123;  // any generation would reset it
  EXPECT_EQ(parse("e4", WHITE, e2e4), e2e4);
  EXPECT_EQ(parse("e2e4\n", WHITE, e2e4), e2e4);
  EXPECT_EQ(parse("d4", WHITE, e2e4), 0);
  EXPECT_EQ(parse("Ne4", WHITE, e2e4), 0);  // piece letter tested without an origin
  EXPECT_EQ(parse("hello", WHITE, e2e4), NOT_A_MOVE);
  EXPECT_EQ(moveListCount[0], 123);
}

TEST(MoveText, MatchingFields) {
  const Move knight = encodeMove(squareOf("b1"), squareOf("d2"), 0, KNIGHT, WHITE, 0);
  const Move promotion = encodeMove(squareOf("e7"), squareOf("e8"), QUEEN, PAWN, WHITE, 0);
  const int d2 = squareOf("d2"), e8 = squareOf("e8");
  EXPECT_EQ(moveMatchesText(knight, d2, -1, KNIGHT, 0, 0), 1);
  EXPECT_EQ(moveMatchesText(knight, d2, -1, BISHOP, 0, 0), 0);
  EXPECT_EQ(moveMatchesText(knight, d2, squareOf("b1"), PAWN, 0, 0), 1);  // origin given: piece ignored
  EXPECT_EQ(moveMatchesText(knight, d2, squareOf("f1"), KNIGHT, 0, 0), 0);
  EXPECT_EQ(moveMatchesText(knight, d2, -1, KNIGHT, 0, 'b'), 1);
  EXPECT_EQ(moveMatchesText(knight, d2, -1, KNIGHT, 0, 'f'), 0);
  EXPECT_EQ(moveMatchesText(knight, d2, -1, KNIGHT, 0, '1'), 1);
  EXPECT_EQ(moveMatchesText(knight, d2, -1, KNIGHT, 0, '3'), 0);
  EXPECT_EQ(moveMatchesText(knight, squareOf("d3"), -1, KNIGHT, 0, 0), 0);
  EXPECT_EQ(moveMatchesText(promotion, e8, -1, PAWN, 0, 0), 1);
  EXPECT_EQ(moveMatchesText(promotion, e8, -1, PAWN, QUEEN, 0), 1);
  EXPECT_EQ(moveMatchesText(promotion, e8, -1, PAWN, KNIGHT, 0), 0);
}

TEST(MoveText, PrintMoveAndPrincipalVariation) {
  const Move e2e4 = encodeMove(squareOf("e2"), squareOf("e4"), 0, PAWN, WHITE, 0);
  const Move e7e5 = encodeMove(squareOf("e7"), squareOf("e5"), 0, PAWN, BLACK, 0);
  const Move castle = encodeMove(squareOf("e1"), squareOf("g1"), 0, KING, WHITE, 0);
  const Move underPromotion = encodeMove(squareOf("b7"), squareOf("a8"), KNIGHT, PAWN, WHITE, ROOK);

  testing::internal::CaptureStdout();
  printMove(e2e4);
  printMove(castle);
  printMove(underPromotion);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "e2e4e1g1b7a8n");

  const Move savedPonder = ponderMove;
  pvTable[0][0] = e7e5;
  pvTable[0][1] = castle;
  pvTable[0][2] = underPromotion;
  pvLength[0] = 3;
  ponderMove = 0;
  testing::internal::CaptureStdout();
  printPrincipalVariation();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "e7e5 e1g1 b7a8n ");
  ponderMove = e2e4;
  pvLength[0] = 1;
  testing::internal::CaptureStdout();
  printPrincipalVariation();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "(e2e4) e7e5 ");
  pvLength[0] = 0;
  ponderMove = savedPonder;
}
