// The search's parts in isolation: null-move reduction, move pickers, the hash
// tables, quiescence and alpha-beta on small positions, and that no search
// changes the position.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "board/board_state.h"
#include "driver/settings.h"
#include "eval/evaluate.h"
#include "movegen/legality.h"
#include "movegen/movegen.h"
#include "search/alpha_beta.h"
#include "search/hash_tables.h"
#include "search/move_order.h"
#include "search/poll.h"
#include "search/quiescence.h"
#include "search/search_state.h"
#include "search/search_tables.h"
#include "search/think.h"
#include "test_support.h"

namespace {
Move mv(const char* from, const char* to, int piece, int color, int captured = 0) {
  return encodeMove(squareOf(from), squareOf(to), 0, piece, color, captured);
}

// A fresh search state with no clock and no input, as a think starts it.
void freshSearch() {
  clearHashTables();
  std::memset(killerMove, 0, sizeof(killerMove));
  std::memset(historyTable, 0, sizeof(historyTable));
  std::memset(pvTable, 0, sizeof(pvTable));
  searchAborted = 0;
  scoreDropped = 0;
  nodeCount = qnodeCount = 0;
  iterationDepth = 1;
  pondering = 0;
  inputPollEnabled = 0;
  searchStartMs = 0;
  softTimeLimit = hardTimeLimit = ~0ull;
}

int rootSearch(int depth) {
  const int side = board.sideToMove;
  return alphaBeta(checkersOf(board.kingSquare[side], side), side, depth, 0, -MATE_SCORE, MATE_SCORE, 1, 0);
}
}  // namespace

TEST(Search, NullMoveReduction) {
  EXPECT_EQ(nullMoveReduction(2, 3), 2);
  EXPECT_EQ(nullMoveReduction(2, -50), 2);
  EXPECT_EQ(nullMoveReduction(8, 100), 5);   // n = 3
  EXPECT_EQ(nullMoveReduction(3, 20000), 3); // n = 7, capped by the depth
  EXPECT_EQ(nullMoveReduction(20, 3), 7);
  EXPECT_EQ(nullMoveReduction(30, 4), 10);   // n = 1
  EXPECT_EQ(nullMoveReduction(40, 22027), 14);  // n = 8
}

TEST(Search, PickByCapture) {
  const Move quiet = mv("a2", "a3", PAWN, WHITE);
  const Move nxp = mv("c3", "d5", KNIGHT, WHITE, PAWN);
  const Move bxn = mv("c4", "f7", BISHOP, WHITE, KNIGHT);
  const Move pxn = mv("e4", "f5", PAWN, WHITE, KNIGHT);
  Move list[] = {quiet, nxp, bxn, pxn};
  EXPECT_EQ(pickByCapture(list, 4, 0), bxn);
  EXPECT_EQ(list[0], quiet);
  EXPECT_EQ(list[2], quiet);
  EXPECT_EQ(pickByCapture(list, 4, 1), pxn);
}

TEST(Search, PickByHistory) {
  Move list[8];
  for (int i = 0; i < 8; i++) list[i] = mv("b1", "a3", KNIGHT, WHITE) + (i << 6);
  std::memset(historyTable, 0, sizeof(historyTable));
  historyTable[list[1] & 0xFFF] = 50;
  historyTable[list[3] & 0xFFF] = 10;
  killerMove[7] = list[5];
  Move copy[8];
  std::memcpy(copy, list, sizeof(list));
  EXPECT_EQ(pickByHistory(copy, 8, 0, 7), list[5]);
  killerMove[7] = 0;
  std::memcpy(copy, list, sizeof(list));
  EXPECT_EQ(pickByHistory(copy, 8, 0, 7), list[1]);
  std::memset(historyTable, 0, sizeof(historyTable));
  std::memcpy(copy, list, sizeof(list));
  EXPECT_EQ(pickByHistory(copy, 8, 0, 7), list[0]);  // all zero: generation order
}

TEST(Search, HashTableKeysAndEntries) {
  setFen("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1");
  const uint64_t k5 = boundKey(5, WHITE);
  EXPECT_NE(k5, boundKey(4, WHITE));
  EXPECT_NE(k5, boundKey(6, WHITE));
  EXPECT_NE(k5, boundKey(5, BLACK));
  clearHashTables();
  int score = 0, upper = 0;
  storeBoundTable(k5, -123, 1);
  ASSERT_EQ(probeBoundTable(k5, &score, &upper), 1);
  EXPECT_EQ(score, -123);
  EXPECT_EQ(upper, 1);
  EXPECT_EQ(probeBoundTable(boundKey(4, WHITE), &score, &upper), 0);
  storeBoundTable(k5, -32001, 0);
  ASSERT_EQ(probeBoundTable(k5, &score, &upper), 1);
  EXPECT_EQ(score, -32001);
  EXPECT_EQ(upper, 0);
  const Move m = mv("e1", "g1", KING, WHITE);
  storeMoveTable(positionKey(WHITE), m);
  EXPECT_EQ(probeMoveTable(positionKey(WHITE)), m);
  EXPECT_EQ(probeMoveTable(positionKey(BLACK)), 0);
  setFen("r3k2r/8/8/8/8/8/8/R3K2R w Kkq - 0 1");
  EXPECT_EQ(probeMoveTable(positionKey(WHITE)), 0);
}

// "Hash" megabytes split 2:1, each table the largest power of two that fits;
// other sizes index with fewer or more key bits and keep the same entries,
// and the default budget gives back the default tables.
TEST(Search, HashSizesAndResizedTables) {
  struct Case {
    int megabytes;
    uint64_t moveBytes, boundBytes;
  } cases[] = {
      {0, 512 << 10, 256 << 10},  {1, 512 << 10, 256 << 10}, {48, 32 << 20, 16 << 20}, {64, 32 << 20, 16 << 20},
      {95, 32 << 20, 16 << 20},   {96, 64 << 20, 32 << 20},  {65536, 32ull << 30, 16ull << 30},
      {70000, 32ull << 30, 16ull << 30},
  };
  for (const Case& c : cases) {
    uint64_t moveBytes = 0, boundBytes = 0;
    hashTableBytes(c.megabytes, &moveBytes, &boundBytes);
    EXPECT_EQ(moveBytes, c.moveBytes) << c.megabytes;
    EXPECT_EQ(boundBytes, c.boundBytes) << c.megabytes;
  }
  setFen("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1");
  const Move m = mv("e1", "c1", KING, WHITE);
  for (int megabytes : {1, 200, DEFAULT_HASH_MB}) {
    ASSERT_EQ(resizeHashTables(megabytes), 1);
    EXPECT_EQ(hashMegabytes, megabytes);
    EXPECT_EQ(probeMoveTable(positionKey(WHITE)), 0) << megabytes;  // new tables start empty
    storeMoveTable(positionKey(WHITE), m);
    storeBoundTable(boundKey(3, BLACK), 77, 1);
    int score = 0, upper = 0;
    EXPECT_EQ(probeMoveTable(positionKey(WHITE)), m) << megabytes;
    EXPECT_EQ(probeMoveTable(positionKey(BLACK)), 0) << megabytes;
    ASSERT_EQ(probeBoundTable(boundKey(3, BLACK), &score, &upper), 1) << megabytes;
    EXPECT_EQ(score, 77);
    EXPECT_EQ(probeBoundTable(boundKey(3, WHITE), &score, &upper), 0) << megabytes;
  }
  EXPECT_EQ(moveIndexMask, (1ull << DEFAULT_MOVE_TABLE_BITS) - 1);
  EXPECT_EQ(boundIndexMask, (1ull << DEFAULT_BOUND_TABLE_BITS) - 1);
  // A budget with the sizes the tables have keeps them, entries and all.
  ASSERT_EQ(resizeHashTables(60), 1);
  EXPECT_EQ(probeMoveTable(positionKey(WHITE)), m);
  ASSERT_EQ(resizeHashTables(DEFAULT_HASH_MB), 1);
  clearHashTables();
}

TEST(Search, StoredBoundsCutNodes) {
  setFen("4k3/8/8/3p4/8/2N5/8/4K3 w - - 0 1");
  freshSearch();
  storeBoundTable(boundKey(3, WHITE), 150, 0);  // lower bound 150
  EXPECT_EQ(alphaBeta(0, WHITE, 3, 1, 100, 149, 0, 1), 149);
  EXPECT_EQ(nodeCount, 1u);
  storeBoundTable(boundKey(3, WHITE), 40, 1);   // upper bound 40
  EXPECT_EQ(alphaBeta(0, WHITE, 3, 1, 60, 61, 0, 1), 60);
  EXPECT_EQ(nodeCount, 2u);
}

TEST(Search, Quiescence) {
  // Ply 63 scores statically, even in check, without generating.
  setFen("4k3/8/8/8/8/8/4r3/4K3 w - - 0 1");
  moveListCount[63] = 77;
  EXPECT_EQ(quiescenceSearch(checkersOf(4, WHITE), WHITE, 63, -100, 100), staticScore(WHITE));
  EXPECT_EQ(moveListCount[63], 77);
  // Mated at ply 10.
  setFen("4k3/8/8/8/8/8/3qq3/4K3 w - - 0 1");
  EXPECT_EQ(quiescenceSearch(checkersOf(4, WHITE), WHITE, 10, -MATE_SCORE, MATE_SCORE), 10 - MATE_SCORE);
  // Far ahead on material: beta at once, without an evaluation.
  setFen("4k3/8/8/8/8/8/8/Q3K3 w - - 0 1");
  const int evals = evalCount;
  EXPECT_EQ(quiescenceSearch(0, WHITE, 5, 0, 100), 100);
  EXPECT_EQ(evalCount, evals);
  // Far behind with nothing to capture: the static score, below alpha.
  setFen("4k3/8/8/8/8/8/8/q3K3 w - - 0 1");
  EXPECT_EQ(quiescenceSearch(0, WHITE, 5, 0, 100), staticScore(WHITE));
}

TEST(Search, FindsMateInOneAtDepthOne) {
  setFen("6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1");
  freshSearch();
  EXPECT_EQ(rootSearch(1), MATE_SCORE - 1);
  EXPECT_EQ(pvTable[0][0], mv("d1", "d8", ROOK, WHITE));
  EXPECT_EQ(pvLength[0], 1);
}

// The move a think settles on is its own line's first move; a think that
// found no line (stopped before its first root move was done) plays neither
// what an earlier search left in the row nor a move outside the set allowed,
// but the first legal move of the set.
TEST(Search, SettledMoveIsTheThinksOwnAndOneOfItsSet) {
  setFen("4Qr2/4q3/qQ2R3/5qQ1/1qk1q3/8/8/R2b2K1 w - - 0 1");
  const Bitboard checkers = checkersOf(board.kingSquare[WHITE], WHITE);
  generateMoves(checkers, WHITE, 0, true, true);
  const Move first = moveLists[0][0];
  Move rookMove = 0;  // e6c6, not the first in the list
  for (int i = 0; i < moveListCount[0]; i++)
    if (coordinateText(moveLists[0][i]) == "e6c6") rookMove = moveLists[0][i];
  ASSERT_NE(rookMove, 0u);
  ASSERT_NE(rookMove, first);
  RootMoveSet onlyRook;
  onlyRook.allowedCount = 1;
  onlyRook.allowed[0] = rookMove;
  const Move illegal = mv("a1", "a8", ROOK, WHITE);
  const struct {
    Move inRow;
    int length;  // of the think's line: 0 for none
    const RootMoveSet* set;
    Move settled;
  } cases[] = {
      {rookMove, 3, &everyRootMove, rookMove},  // the think's own line
      {rookMove, 0, &everyRootMove, first},     // an earlier search's move
      {illegal, 1, &everyRootMove, first},
      {first, 2, &onlyRook, rookMove},          // outside the set
      {illegal, 0, &onlyRook, rookMove},
      {rookMove, 1, &onlyRook, rookMove},
  };
  for (const auto& c : cases) {
    pvTable[0][0] = c.inRow;
    pvTable[0][1] = mv("c4", "b3", KING, BLACK);
    pvLength[0] = c.length;
    EXPECT_EQ(coordinateText(settledMove(checkers, WHITE, *c.set)), coordinateText(c.settled))
        << coordinateText(c.inRow) << " " << c.length;
    if (c.settled != c.inRow || c.length == 0) {
      EXPECT_EQ(pvLength[0], 1);  // no reply of another line
    }
  }
}

TEST(Search, NoSearchChangesThePosition) {
  const auto cases = loadPerftFile(QUORVANE_DATA_DIR "/perft.epd");
  int n = 0;
  for (const PerftCase& c : cases) {
    if (n++ % 4) continue;
    setFen(c.fen.c_str());
    freshSearch();
    const BoardState before = board;
    rootSearch(4);
    EXPECT_TRUE(boardEquals(board, before)) << c.fen;
    // An aborted search unwinds with the position intact as well.
    freshSearch();
    hardTimeLimit = 0;
    inputPollEnabled = 0;
    rootSearch(7);
    EXPECT_TRUE(boardEquals(board, before)) << c.fen;
  }
}

TEST(Search, HashMoveLegalityAgreesWithTheGenerator) {
  const char* fens[] = {
      "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
      "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
      "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
      "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
      "7k/8/8/KPp4r/8/8/8/8 w - c6 0 1",
      "4k3/8/8/2b5/8/8/3P4/r3K2R w K - 0 1",
  };
  for (const char* fen : fens) {
    setFen(fen);
    const int side = board.sideToMove;
    const Bitboard checkers = checkersOf(board.kingSquare[side], side);
    generateMoves(checkers, side, 0, true, true);
    std::vector<bool> legal(1 << 22);
    for (int i = 0; i < moveListCount[0]; i++) legal[moveLists[0][i]] = true;
    const BoardState before = board;
    int found = 0;
    for (int fromTo = 0; fromTo < 4096; fromTo++) {
      for (int piece = 1; piece < 8; piece++) {
        for (int captured = 0; captured < 8; captured++) {
          for (int promotion = 0; promotion < 8; promotion++) {
            const Move m = fromTo | promotion << 12 | piece << 15 | side << 18 | captured << 19;
            const int verdict = moveIsLegal(m, side, checkers);
            if (verdict != static_cast<int>(legal[m])) {
              ADD_FAILURE() << fen << " move word " << m << " verdict " << verdict;
              return;
            }
            found += verdict;
          }
        }
      }
    }
    EXPECT_EQ(found, moveListCount[0]) << fen;
    EXPECT_TRUE(boardEquals(board, before));
  }
}

// A ponder search that runs for hours keeps bumping the same counters: they
// stop at their top instead of overflowing (the sanitizer build would stop at
// the overflow; elsewhere it would turn a counter negative).
TEST(Search, HistoryCountersSaturate) {
  setFen("r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP2BPPP/R2QKB1R w KQ - 0 8");
  freshSearch();
  for (int& counter : historyTable) counter = HISTORY_COUNT_MAX - 1;
  rootSearch(5);
  int saturated = 0;
  for (const int counter : historyTable) {
    ASSERT_GE(counter, HISTORY_COUNT_MAX - 1);
    saturated += counter == HISTORY_COUNT_MAX;
  }
  EXPECT_GT(saturated, 0);  // the search did reach the top
  std::memset(historyTable, 0, sizeof(historyTable));
}

// The hard limit: twice the clock, three times with an increment; a negative
// increment counts as none for both limits.
TEST(Search, TimeBudgetWithANegativeIncrement) {
  const int savedIncrement = levelIncrement, savedMoves = levelMoves, savedTime = fixedMoveTime;
  setFen(startFen);
  levelMoves = 0;
  fixedMoveTime = 0;
  const struct {
    int increment;
    uint64_t soft, hard;
  } cases[] = {{0, 312, 2000}, {2, 2312, 3000}, {-3, 312, 2000}, {-2000000000, 312, 2000}};
  for (const auto& c : cases) {
    levelIncrement = c.increment;
    setTimeBudget(1000);
    EXPECT_EQ(softTimeLimit, c.soft) << c.increment;
    EXPECT_EQ(hardTimeLimit, c.hard) << c.increment;
  }
  levelIncrement = savedIncrement;
  levelMoves = savedMoves;
  fixedMoveTime = savedTime;
}

// The search benchmark clamps its depth as the engine clamps "sd" (a depth
// of 64 wrote past the per-iteration scores). Two bare kings search to any
// depth at once.
TEST(Search, BenchDepthIsClamped) {
  const std::string dir = makeTempDir();
  const std::string epd = dir + "/kings.epd";
  FILE* f = std::fopen(epd.c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fputs("8/8/8/4k3/8/8/8/4K3 w - - 0 1\n", f);
  std::fclose(f);
  std::string bench = QUORVANE_BINARY;
  bench = bench.substr(0, bench.rfind('/')) + "/search_bench";
  for (const char* depth : {"64", "1000", "0"}) {
    FILE* p = popen((bench + " " + depth + " " + epd + " 2>&1").c_str(), "r");
    ASSERT_NE(p, nullptr);
    char buffer[256] = "";
    std::string out;
    while (std::fgets(buffer, sizeof(buffer), p)) out += buffer;
    EXPECT_EQ(pclose(p), 0) << depth << ": " << out;
    EXPECT_EQ(out.rfind(std::string("positions 1 depth ") + (depth[0] == '0' ? "1" : "63") + "\n", 0), 0u)
        << depth << ": " << out;
  }
}
