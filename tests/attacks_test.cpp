// Attack tables, including the x-ray entries, and the attack queries.
#include <gtest/gtest.h>

#include "board/board_state.h"
#include "test_support.h"

namespace {
// Slow ray walk for a whole slider, as an independent reference.
Bitboard referenceRays(int sq, Bitboard occ, const int (*dirs)[2], int n) {
  Bitboard result = 0;
  for (int d = 0; d < n; d++) {
    int f = sq & 7, r = sq >> 3;
    for (;;) {
      f += dirs[d][0];
      r += dirs[d][1];
      if (f < 0 || f > 7 || r < 0 || r > 7) break;
      result |= 1ull << (r * 8 + f);
      if (occ & (1ull << (r * 8 + f))) break;
    }
  }
  return result;
}
constexpr int rookDirs[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
constexpr int bishopDirs[4][2] = {{1, 1}, {-1, -1}, {1, -1}, {-1, 1}};
}  // namespace

TEST(Attacks, LineTablesAndXrays) {
  const Bitboard rank4 = 0xFFull << 24;
  EXPECT_EQ(lineAttacks[RANK_LINE][28][0], rank4 & ~bitOf[28]);
  EXPECT_EQ(lineXrays[RANK_LINE][28][0], 0u);
  // Rook a1, c1 occupied: attacks b1 c1, x-ray h1 whether or not h1 is occupied.
  EXPECT_EQ(lineAttacks[RANK_LINE][0][4], 0x6u);
  EXPECT_EQ(lineXrays[RANK_LINE][0][4], 0x80u);
  // e1 with e4 occupied: e2 e3 e4, x-ray e8.
  const int e1 = squareOf("e1");
  const Bitboard e4 = squares({"e4"});
  EXPECT_EQ(fileAttacks(e1, e4), squares({"e2", "e3", "e4"}));
  EXPECT_EQ(lineXrays[FILE_LINE][e1][filePattern(e4, e1)], squares({"e8"}));
  EXPECT_EQ(diagMask[0], 0x8040201008040201ull);
  EXPECT_EQ(diagMask[squareOf("d4")], 0x8040201008040201ull);
  EXPECT_EQ(antiDiagMask[squareOf("d4")], squares({"a7", "b6", "c5", "d4", "e3", "f2", "g1"}));
}

TEST(Attacks, SliderLookupsAgreeWithARayWalk) {
  uint64_t seed = 12345;
  for (int i = 0; i < 2000; i++) {
    seed = seed * 6364136223846793005ull + 1442695040888963407ull;
    const Bitboard occ = seed & (seed >> 7) & (seed >> 13);
    const int sq = static_cast<int>((seed >> 58) & 63);
    ASSERT_EQ(rookAttacks(sq, occ), referenceRays(sq, occ, rookDirs, 4)) << sq << " " << occ;
    ASSERT_EQ(bishopAttacks(sq, occ), referenceRays(sq, occ, bishopDirs, 4)) << sq << " " << occ;
    // The queries read the dense copy; the 7-bit table must say the same.
    ASSERT_EQ(rankAttacks(sq, occ), lineAttacks[RANK_LINE][sq][rankPattern(occ, sq)]);
    ASSERT_EQ(fileAttacks(sq, occ), lineAttacks[FILE_LINE][sq][filePattern(occ, sq)]);
    ASSERT_EQ(diagAttacks(sq, occ), lineAttacks[DIAG_LINE][sq][diagPattern(occ, sq)]);
    ASSERT_EQ(antiDiagAttacks(sq, occ), lineAttacks[ANTI_DIAG_LINE][sq][antiDiagPattern(occ, sq)]);
  }
}

TEST(Attacks, LeaperAndPawnTables) {
  EXPECT_EQ(knightAttacks[squareOf("a1")], squares({"b3", "c2"}));
  EXPECT_EQ(knightAttacks[squareOf("h8")], squares({"g6", "f7"}));
  EXPECT_EQ(kingAttacks[squareOf("a1")], squares({"a2", "b1", "b2"}));
  EXPECT_EQ(kingAttacks[squareOf("h4")], squares({"g3", "g4", "g5", "h3", "h5"}));
  EXPECT_EQ(bitCount(knightAttacks[squareOf("d4")]), 8);
  for (int sq = 0; sq < 64; sq++) {  // nothing wraps to the far side of the board
    Bitboard t = knightAttacks[sq] | kingAttacks[sq];
    while (t) {
      const int to = popLowBit(&t);
      EXPECT_LE(std::abs((to & 7) - (sq & 7)), 2) << sq << "->" << to;
    }
  }
  EXPECT_EQ(pawnAttacks[0][squareOf("a2")], squares({"b3"}));
  EXPECT_EQ(pawnAttacks[1][squareOf("h7")], squares({"g6"}));
  EXPECT_EQ(pawnAttacks[0][squareOf("e4")], squares({"d5", "f5"}));
  EXPECT_EQ(pawnAttacks[2][squareOf("e4")], squares({"f5"}));
  EXPECT_EQ(pawnAttacks[4][squareOf("e4")], squares({"d5"}));
  EXPECT_EQ(pawnAttacks[3][squareOf("e4")], squares({"d3"}));
  EXPECT_EQ(pawnAttacks[5][squareOf("e4")], squares({"f3"}));
  EXPECT_EQ(pawnPush[0][squareOf("a2")], squares({"a3"}));
  EXPECT_EQ(pawnPush[1][squareOf("a2")], squares({"a1"}));
  for (int f = 0; f < 8; f++) {
    for (int row = 0; row < 6; row += 2) EXPECT_EQ(pawnAttacks[row][56 + f], 0u);
    for (int row = 1; row < 6; row += 2) EXPECT_EQ(pawnAttacks[row][f], 0u);
    EXPECT_EQ(pawnPush[0][56 + f], 0u);
    EXPECT_EQ(pawnPush[1][f], 0u);
  }
}

TEST(Attacks, PinMask) {
  struct Case {
    const char* fen;
    const char* king;
    int pinner;
    Bitboard pinned;
  } cases[] = {
      {"4r2k/8/8/8/8/8/4N3/4K3 w - - 0 1", "e1", BLACK, squares({"e2"})},
      {"4r2k/8/8/8/8/8/4p3/4K3 w - - 0 1", "e1", BLACK, 0},           // enemy piece between: no pin
      {"4r2k/8/8/8/8/4B3/4N3/4K3 w - - 0 1", "e1", BLACK, 0},         // two own pieces between
      {"7k/8/8/8/8/8/8/K1N4q w - - 0 1", "a1", BLACK, squares({"c1"})},
      {"7k/8/8/8/8/8/8/K1N4b w - - 0 1", "a1", BLACK, 0},             // bishop does not pin on a rank
      {"7k/6q1/8/8/8/2B5/8/K7 w - - 0 1", "a1", BLACK, squares({"c3"})},
      {"k7/8/8/8/8/8/8/qN2K2r w - - 0 1", "e1", BLACK, squares({"b1"})},  // pinned while in check
      {"k7/1r6/8/8/8/8/1P6/1K6 w - - 0 1", "b1", BLACK, squares({"b2"})},
  };
  for (const Case& c : cases) {
    setFen(c.fen);
    EXPECT_EQ(pinMask(squareOf(c.king), c.pinner), c.pinned) << c.fen;
  }
}

TEST(Attacks, AttackQueries) {
  // h6 is attacked only by the black king on g7.
  setFen("8/6k1/8/8/8/8/8/K7 w - - 0 1");
  EXPECT_EQ(squareAttacked(squareOf("h6"), WHITE), 1);
  EXPECT_EQ(attackersOf(squareOf("h6"), WHITE), 0u);
  EXPECT_EQ(squareAttacked(squareOf("e4"), WHITE), 0);
  // A pawn check is a checker but not an "attacker".
  setFen("7k/8/8/8/8/3p4/4K3/8 w - - 0 1");
  EXPECT_EQ(checkersOf(squareOf("e2"), WHITE), squares({"d3"}));
  EXPECT_EQ(attackersOf(squareOf("e2"), WHITE), 0u);
  setFen("4r2k/8/8/8/8/5n2/8/4K3 w - - 0 1");
  EXPECT_EQ(checkersOf(squareOf("e1"), WHITE), squares({"e8", "f3"}));
  EXPECT_EQ(squareAttacked(squareOf("d1"), WHITE), 0);
  EXPECT_EQ(squareAttacked(squareOf("d2"), WHITE), 1);  // knight f3
}
