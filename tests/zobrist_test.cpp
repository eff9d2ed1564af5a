// The key generator and the position key.
#include <gtest/gtest.h>

#include <set>

#include "board/board_state.h"
#include "test_support.h"

// Reference values computed by an independent implementation of the generator
// (L = 69069 L + 1, xorshift 13/17/5, add-with-carry; seeds 30903, carry 0;
// each key = first step's output in the high half, second step's in the low).
TEST(Zobrist, FirstKeysMatchIndependentComputation) {
  EXPECT_EQ(zobristKeys[0], 0x6cffd86dd32ded93ull);
  EXPECT_EQ(zobristKeys[1], 0x11845f27f978ec1eull);
  EXPECT_EQ(zobristKeys[2], 0x0ff198e588ca1580ull);
  EXPECT_EQ(zobristKeys[1024], 0xce2fb389203f1e1bull);
  EXPECT_EQ(zobristKeys[4095], 0xa677ab2dac495082ull);
  std::set<uint64_t> distinct(zobristKeys, zobristKeys + KEY_COUNT);
  EXPECT_EQ(distinct.size(), static_cast<size_t>(KEY_COUNT));
}

TEST(Zobrist, PositionKeySeparatesSideRightsAndEnPassant) {
  setFen("4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1");
  const uint64_t white = positionKey(WHITE), black = positionKey(BLACK);
  EXPECT_NE(white, black);
  setFen("4k3/8/8/8/8/8/8/R3K2R w K - 0 1");
  EXPECT_NE(positionKey(WHITE), white);
  setFen("4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1");
  const uint64_t withEp = positionKey(WHITE);
  setFen("4k3/8/8/3pP3/8/8/8/4K3 w - - 0 1");
  EXPECT_NE(positionKey(WHITE), withEp);
  EXPECT_EQ(board.pieceKey ^ zobristKeys[0x400 | board.boardFlags], positionKey(WHITE));
}
