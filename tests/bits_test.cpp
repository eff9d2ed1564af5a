// Bit primitives, the move word and the history-entry packing.
#include <gtest/gtest.h>

#include "board/board_state.h"
#include "test_support.h"

// Multi-bit inputs matter as much as single bits here: with bits 63 and 6 both set the scan must
// answer 6, the lower one.
TEST(Bits, ScansAndCounts) {
  EXPECT_EQ(lowBitIndex(1ull << 63), 63);
  EXPECT_EQ(lowBitIndex(0x10000ull), 16);
  EXPECT_EQ(lowBitIndex(0x0000000100000000ull), 32);
  EXPECT_EQ(lowBitIndex(0x0001000000000000ull), 48);
  EXPECT_EQ(lowBitIndex(0x8000000000000000ull | 0x40ull), 6);
  Bitboard b = 0b1010;
  EXPECT_EQ(popLowBit(&b), 1);
  EXPECT_EQ(b, 0b1000u);
  EXPECT_EQ(bitCount(0), 0);
  EXPECT_EQ(bitCount(~0ull), 64);
  EXPECT_EQ(bitCount(0x8000000100010001ull), 4);
  EXPECT_EQ(lowestBit(0b101000), 0b1000u);
  EXPECT_EQ(lowestBit(0), 0u);
  // Index 0 has no set bit to report, so its entry is 255, outside the square range 0 to 63.
  EXPECT_EQ(lowBitTable[0], 255);
  for (int i = 0; i < 64; i++) {
    EXPECT_EQ(bitOf[i], 1ull << i);
    // Bit 63 is added above the tested bit to show that higher bits don't affect the scan. At i =
    // 63 it is the tested bit itself, so nothing is added.
    EXPECT_EQ(lowBitIndex((1ull << i) | (i < 63 ? 1ull << 63 : 0)), i);
  }
}

// The processor's bit scan and count (where the build uses them) must give
// exactly the table versions' numbers: single bits, runs, sparse and dense
// pseudo-random sets.
TEST(Bits, InstructionsAgreeWithTheTables) {
  std::vector<Bitboard> sets;
  for (int i = 0; i < 64; i++) {
    sets.push_back(1ull << i);
    // Runs from bit i up to 63, then from bit 0 up to 63 - i. i stays below 64 because shifting a
    // 64-bit value by 64 is undefined.
    sets.push_back(~0ull << i);
    sets.push_back(~0ull >> i);
  }
  // A xorshift generator with a fixed start, so a failing set comes back on every run. The start
  // must not be zero, or each later value would be zero too.
  uint64_t x = 0x9E3779B97F4A7C15ull;
  for (int i = 0; i < 3000; i++) {
    x ^= x << 13;
    x ^= x >> 7;
    x ^= x << 17;
    sets.push_back(x);
    // ANDing three shifted copies keeps roughly one bit in eight, which gives the sparse sets.
    sets.push_back(x & (x >> 11) & (x << 5));
  }
  for (Bitboard b : sets) {
    EXPECT_EQ(bitCount(b), bitCountByTable(b)) << b;
    // An empty set has no lowest bit, so only its count is compared.
    if (b == 0) continue;
    EXPECT_EQ(lowBitIndex(b), lowBitIndexByTable(b)) << b;
    Bitboard walked = b;
    const int low = popLowBit(&walked);
    EXPECT_EQ(walked, b ^ bitOf[low]) << b;
  }
}

// Squares number as rank * 8 + file from a1 = 0, so d4 is 3 * 8 + 3 = 27 and h8 is 63.
TEST(Bits, WalkingASetVisitsSquaresInAscendingOrder) {
  Bitboard b = squares({"h8", "a1", "e4", "d4"});
  std::vector<int> seen;
  while (b) seen.push_back(popLowBit(&b));
  EXPECT_EQ(seen, (std::vector<int>{0, 27, 28, 63}));
}

TEST(Bits, PieceTypeAtAndLetters) {
  setFen("4k3/8/8/8/3N4/8/8/4K2R w - - 0 1");
  EXPECT_EQ(pieceTypeAt(squareOf("e5")), EP_MARKER);
  EXPECT_EQ(pieceTypeAt(squareOf("e1")), KING);
  EXPECT_EQ(pieceTypeAt(squareOf("e8")), KING);
  EXPECT_EQ(pieceTypeAt(squareOf("d4")), KNIGHT);
  EXPECT_EQ(pieceTypeAt(squareOf("h1")), ROOK);
  // 7 is neither colour, so it shows whether letterToType wrote to color: an unknown letter must
  // leave it alone, while '.' sets WHITE.
  int color = 7;
  EXPECT_EQ(letterToType('n', &color), KNIGHT);
  EXPECT_EQ(color, BLACK);
  EXPECT_EQ(letterToType('K', &color), KING);
  EXPECT_EQ(color, WHITE);
  color = 7;
  EXPECT_EQ(letterToType('x', &color), 0);
  EXPECT_EQ(color, 7);
  EXPECT_EQ(letterToType('.', &color), EP_MARKER);
  EXPECT_EQ(color, WHITE);
}

// Each result is a single bit naming the line: 8 rank, 16 file, 32 the a1-h8 direction, 64 the
// h1-a8 direction. From e4 (28), b7 (49) is three steps of 7 and g6 (46) two steps of 9.
TEST(Bits, LineDirection) {
  EXPECT_EQ(lineDirection(0, 7), 8);
  EXPECT_EQ(lineDirection(0, 56), 16);
  EXPECT_EQ(lineDirection(0, 63), 32);
  EXPECT_EQ(lineDirection(7, 56), 64);
  EXPECT_EQ(lineDirection(squareOf("e4"), squareOf("b7")), 64);
  EXPECT_EQ(lineDirection(squareOf("e4"), squareOf("g6")), 32);
}

TEST(Bits, MoveWordExamples) {
  struct Case {
    Move m;
    int from, to, promotion, piece, color, captured;
  } cases[] = {
      {encodeMove(12, 28, 0, PAWN, WHITE, 0), 12, 28, 0, PAWN, WHITE, 0},            // e2-e4
      {encodeMove(4, 6, 0, KING, WHITE, 0), 4, 6, 0, KING, WHITE, 0},                // O-O
      {encodeMove(60, 58, 0, KING, BLACK, 0), 60, 58, 0, KING, BLACK, 0},            // ...O-O-O
      {encodeMove(36, 43, 0, PAWN, WHITE, EP_MARKER), 36, 43, 0, PAWN, WHITE, 4},    // exd6 e.p.
      {encodeMove(52, 60, QUEEN, PAWN, WHITE, 0), 52, 60, QUEEN, PAWN, WHITE, 0},    // e8=Q
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.m & ~MOVE_MASK, 0);
    // Unrelated data sits from bit 22 up, and masking must return the move alone.
    const uint64_t stored = static_cast<uint64_t>(0xABCDEFull) << 22 | static_cast<uint64_t>(c.m);
    const Move m = static_cast<Move>(stored & MOVE_MASK);
    EXPECT_EQ(m, c.m);
    EXPECT_EQ(moveFrom(m), c.from);
    EXPECT_EQ(moveTo(m), c.to);
    EXPECT_EQ(movePromotion(m), c.promotion);
    EXPECT_EQ(movePiece(m), c.piece);
    EXPECT_EQ(moveColor(m), c.color);
    EXPECT_EQ(moveCaptured(m), c.captured);
  }
  // Fixes the layout itself, which a round trip can't: from in the low six bits, to from bit 6,
  // piece from bit 15, giving 34572.
  EXPECT_EQ(encodeMove(12, 28, 0, PAWN, WHITE, 0), 12 | 28 << 6 | 1 << 15);
}

// The clock holds a counter times 1024 plus a ten-bit remainder. The last two rows reach the
// limits: 127 * 1024 + 1023 = 131071 fills 17 bits, and material spans -16384 to 16383.
TEST(Bits, UndoEntryRoundTrip) {
  const Move e2e4 = encodeMove(12, 28, 0, PAWN, WHITE, 0);
  struct Case {
    int clock, flags, material;
    Move move;
  } cases[] = {
      {3 * 1024 + 20, 960, -290, e2e4},
      {0, 0, 0, 0},
      {127 * 1024 + 1023, 0x3FF, 16383, MOVE_MASK},
      {5, 20, -16384, e2e4},
  };
  for (const Case& c : cases) {
    const UndoEntry e = packUndo(c.clock, c.flags, c.material, c.move);
    EXPECT_EQ(undoClock(e), c.clock);
    EXPECT_EQ(undoFlags(e), c.flags);
    EXPECT_EQ(undoMaterial(e), c.material);
    EXPECT_EQ(undoMove(e), c.move);
  }
}

TEST(Bits, UndoEntryKeepsOtherFieldsWhenTheCounterIsTooLong) {
  // 200 reversible plies do not fit the 17-bit clock field: the counter is
  // stored as 127 and nothing else is disturbed.
  const Move m = encodeMove(6, 21, 0, KNIGHT, WHITE, 0);
  // Merely dropping the high bits would turn the counter 200 into 72; it must stop at 127 while
  // the remainder 37 survives.
  const UndoEntry e = packUndo(200 * 1024 + 37, 576, 850, m);
  EXPECT_EQ(undoClock(e), 127 * 1024 + 37);
  EXPECT_EQ(undoFlags(e), 576);
  EXPECT_EQ(undoMaterial(e), 850);
  EXPECT_EQ(undoMove(e), m);
}
