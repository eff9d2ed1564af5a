// The modern search's transposition table: mate scores stored relative to
// the node and read back relative to the new root, bounds and moves kept,
// and which entry of a full bucket gives way (the shallowest, older searches
// first). The helpers' concurrent use is run under ThreadSanitizer by the
// Threads tests of modern_search_test.cpp.
#include <gtest/gtest.h>

#include "modern/transposition.h"

namespace {
struct ModernTable : ::testing::Test {
  void SetUp() override {
    ASSERT_TRUE(sizeTranspositionTable(1));
    clearTranspositionTable();
  }
  // Keys that all fall into one bucket.
  static uint64_t keyInBucket(int i) { return 0x9E3779B97F4A7C15ull + static_cast<uint64_t>(i) * (ttBucketMask + 1); }
};
}  // namespace

TEST_F(ModernTable, MateScoresAreStoredRelativeToTheNode) {
  struct Case {
    int score, storePly, probePly, expected;
  } cases[] = {
      {MATE_SCORE - 8, 5, 2, MATE_SCORE - 5},   // mating 3 plies from the node
      {8 - MATE_SCORE, 5, 2, 5 - MATE_SCORE},   // mated 3 plies from the node
      {MATE_SCORE - 3, 1, 6, MATE_SCORE - 8},
      {123, 5, 2, 123},                         // no mate: as it was
      {-MATE_IN_MAX_PLY + 1, 0, 0, -MATE_IN_MAX_PLY + 1},
  };
  for (const Case& c : cases) {
    clearTranspositionTable();
    storeTransposition(keyInBucket(0), c.storePly, 0, c.score, 4, BOUND_EXACT);
    TTHit hit{};
    ASSERT_TRUE(probeTransposition(keyInBucket(0), c.probePly, &hit));
    EXPECT_EQ(hit.score, c.expected) << c.score << " at ply " << c.storePly << ", read at " << c.probePly;
  }
}

TEST_F(ModernTable, AnEntryKeepsItsMoveBoundAndDepthUntilReplaced) {
  const Move m = encodeMove(12, 28, 0, PAWN, WHITE, 0);
  storeTransposition(keyInBucket(0), 0, m, -57, 9, BOUND_LOWER);
  TTHit hit{};
  ASSERT_TRUE(probeTransposition(keyInBucket(0), 0, &hit));
  EXPECT_EQ(hit.move, m);
  EXPECT_EQ(hit.score, -57);
  EXPECT_EQ(hit.depth, 9);
  EXPECT_EQ(hit.bound, BOUND_LOWER);
  EXPECT_FALSE(probeTransposition(keyInBucket(1), 0, &hit));

  // The same position again without a move keeps the move it had; a much
  // shallower result of the same search does not overwrite a deep one.
  storeTransposition(keyInBucket(0), 0, 0, 30, 10, BOUND_UPPER);
  ASSERT_TRUE(probeTransposition(keyInBucket(0), 0, &hit));
  EXPECT_EQ(hit.move, m);
  EXPECT_EQ(hit.bound, BOUND_UPPER);
  storeTransposition(keyInBucket(0), 0, 0, 99, 2, BOUND_LOWER);
  ASSERT_TRUE(probeTransposition(keyInBucket(0), 0, &hit));
  EXPECT_EQ(hit.depth, 10);
  EXPECT_EQ(hit.score, 30);
}

TEST_F(ModernTable, AFullBucketGivesUpItsLeastWorthEntry) {
  // Four entries of depths 6, 3, 8, 5 fill the bucket.
  const int depths[TT_BUCKET_ENTRIES] = {6, 3, 8, 5};
  for (int i = 0; i < TT_BUCKET_ENTRIES; i++) storeTransposition(keyInBucket(i), 0, 0, i, depths[i], BOUND_EXACT);
  TTHit hit{};
  storeTransposition(keyInBucket(4), 0, 0, 4, 1, BOUND_EXACT);
  EXPECT_TRUE(probeTransposition(keyInBucket(4), 0, &hit));
  EXPECT_FALSE(probeTransposition(keyInBucket(1), 0, &hit)) << "the shallowest goes";
  for (int i : {0, 2, 3}) EXPECT_TRUE(probeTransposition(keyInBucket(i), 0, &hit)) << i;

  // Two searches later the deepest of them is older than the new shallow
  // entries: the old ones go first, whatever their depth.
  ageTranspositionTable();
  ageTranspositionTable();
  storeTransposition(keyInBucket(5), 0, 0, 5, 2, BOUND_EXACT);
  storeTransposition(keyInBucket(6), 0, 0, 6, 2, BOUND_EXACT);
  storeTransposition(keyInBucket(7), 0, 0, 7, 2, BOUND_EXACT);
  for (int i : {5, 6, 7}) EXPECT_TRUE(probeTransposition(keyInBucket(i), 0, &hit)) << i;
  int oldLeft = 0;
  for (int i : {0, 2, 3, 4}) oldLeft += probeTransposition(keyInBucket(i), 0, &hit);
  EXPECT_EQ(oldLeft, 1);
  EXPECT_TRUE(probeTransposition(keyInBucket(2), 0, &hit)) << "of the old ones the deepest stays";
}
