// Evaluation tables: the square-value tables square by square, the pawn mask
// examples, and the colour mirror relation between the two colours' tables.
#include <gtest/gtest.h>

#include "eval/eval_tables.h"
#include "test_support.h"

namespace {
// Rows are ranks 8 down to 1, columns files a to h.
constexpr int expectedKnightValue[8][8] = {
    {6, 12, 18, 18, 18, 18, 12, 6},    {12, 18, 30, 30, 30, 30, 18, 12},
    {18, 30, 42, 42, 42, 42, 30, 18},  {18, 30, 42, 42, 42, 42, 30, 18},
    {18, 30, 42, 42, 42, 42, 30, 18},  {18, 30, 42, 42, 42, 42, 30, 18},
    {12, 18, 30, 30, 30, 30, 18, 12},  {6, 12, 18, 18, 18, 18, 12, 6},
};
// Each king value is the number of knight moves from that square, rounded down to an even number:
// b8 has three moves and scores 2, c8 has four and scores 4. The knight table above uses the same
// count, as six times one less than the moves: 12 for b8, 18 for c8.
constexpr int expectedKingCentre[8][8] = {
    {2, 2, 4, 4, 4, 4, 2, 2}, {2, 4, 6, 6, 6, 6, 4, 2}, {4, 6, 8, 8, 8, 8, 6, 4}, {4, 6, 8, 8, 8, 8, 6, 4},
    {4, 6, 8, 8, 8, 8, 6, 4}, {4, 6, 8, 8, 8, 8, 6, 4}, {2, 4, 6, 6, 6, 6, 4, 2}, {2, 2, 4, 4, 4, 4, 2, 2},
};

Bitboard flipRanks(Bitboard b) {
  Bitboard r = 0;
  // XOR with 56 turns over the three rank bits and keeps the file bits, so e2 (12) goes to e7
  // (52). The shifted one must be 64 bits wide because the target square runs up to 63.
  for (int s = 0; s < 64; s++)
    if (b >> s & 1) r |= 1ull << (s ^ 56);
  return r;
}
}  // namespace

TEST(EvalTables, SquareValuesMatchTheKnightMoveTable) {
  for (int row = 0; row < 8; row++)
    for (int file = 0; file < 8; file++) {
      // Row 0 holds rank 8 but square 0 is a1, so the row is turned over: row 0, file 0 gives 56,
      // which is a8.
      const int sq = (7 - row) * 8 + file;
      EXPECT_EQ(knightSquareValue[sq], expectedKnightValue[row][file]) << "square " << sq;
      EXPECT_EQ(kingCentreValue[sq], expectedKingCentre[row][file]) << "square " << sq;
    }
}

TEST(EvalTables, PawnMaskExamples) {
  // An edge pawn has a single neighbouring file; a mask that wrapped round the board would show
  // h-file squares here.
  EXPECT_EQ(passedMask[WHITE][squareOf("a2")],
            squares({"a3", "a4", "a5", "a6", "a7", "a8", "b3", "b4", "b5", "b6", "b7", "b8"}));
  EXPECT_EQ(passedMask[WHITE][squareOf("e7")], squares({"d8", "e8", "f8"}));
  EXPECT_EQ(passedMask[WHITE][squareOf("e8")], 0u);
  EXPECT_EQ(frontSpan[WHITE][squareOf("e8")], 0u);
  EXPECT_EQ(passedMask[BLACK][squareOf("e2")], squares({"d1", "e1", "f1"}));
  EXPECT_EQ(passedMask[BLACK][squareOf("e1")], 0u);
  EXPECT_EQ(frontSpan[BLACK][squareOf("e5")], squares({"e4", "e3", "e2", "e1"}));
  EXPECT_EQ(frontSpan[WHITE][squareOf("h2")], squares({"h3", "h4", "h5", "h6", "h7", "h8"}));
  // Support squares lie on the neighbouring files, on the pawn's own rank and the one behind it.
  // Behind means towards rank 1 for White and rank 8 for Black, so e1 and h8 below keep only their
  // own rank.
  EXPECT_EQ(supportMask[WHITE][squareOf("e4")], squares({"d4", "f4", "d3", "f3"}));
  EXPECT_EQ(supportMask[WHITE][squareOf("a4")], squares({"b4", "b3"}));
  EXPECT_EQ(supportMask[BLACK][squareOf("e4")], squares({"d4", "f4", "d5", "f5"}));
  EXPECT_EQ(supportMask[WHITE][squareOf("e1")], squares({"d1", "f1"}));
  EXPECT_EQ(supportMask[BLACK][squareOf("h8")], squares({"g8"}));
}

TEST(EvalTables, PawnAdvanceValues) {
  // Indexed by sq >> 3, with rank 1 first: e7 is square 52, index 6, value 64.
  const int whiteByRank[8] = {0, 0, 1, 8, 16, 32, 64, 128};
  for (int sq = 0; sq < 64; sq++) EXPECT_EQ(pawnAdvanceValue[WHITE][sq], whiteByRank[sq >> 3]) << sq;
  EXPECT_EQ(pawnAdvanceValue[WHITE][squareOf("e7")], 64);
  EXPECT_EQ(pawnAdvanceValue[BLACK][squareOf("e2")], 64);
  EXPECT_EQ(pawnAdvanceValue[BLACK][squareOf("e7")], 0);
}

// Black's tables are White's with the ranks flipped, on every square.
TEST(EvalTables, BlackTablesMirrorWhite) {
  for (int sq = 0; sq < 64; sq++) {
    const int m = sq ^ 56;
    EXPECT_EQ(passedMask[BLACK][m], flipRanks(passedMask[WHITE][sq])) << sq;
    EXPECT_EQ(frontSpan[BLACK][m], flipRanks(frontSpan[WHITE][sq])) << sq;
    EXPECT_EQ(supportMask[BLACK][m], flipRanks(supportMask[WHITE][sq])) << sq;
    EXPECT_EQ(pawnAdvanceValue[BLACK][m], pawnAdvanceValue[WHITE][sq]) << sq;
  }
}
