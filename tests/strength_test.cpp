// Strength levels in the library: the settings weaken steadily down the
// range, the seeded choice keeps to the loss a level allows, a low level
// misses simple tactics that a middle level and full strength find, and the
// levels above the classic ones think with the modern search within their
// nodes.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "board/board_state.h"
#include "driver/settings.h"
#include "modern/deepen.h"
#include "modern/search_mode.h"
#include "modern/transposition.h"
#include "search/hash_tables.h"
#include "search/poll.h"
#include "search/search_state.h"
#include "search/search_tables.h"
#include "search/strength.h"
#include "search/think.h"
#include "test_support.h"

namespace {
// A think without clock, input or output, from a cleared state.
void freshThink(const char* fen) {
  setFen(fen);
  clearHashTables();
  std::memset(killerMove, 0, sizeof(killerMove));
  std::memset(historyTable, 0, sizeof(historyTable));
  std::memset(pvTable, 0, sizeof(pvTable));
  pvLength[0] = 0;
  inputPollEnabled = 0;
  postThinking = 0;
  pondering = 0;
  startThinkClock();
  softTimeLimit = hardTimeLimit = ~0ull;
}

std::string levelMove(const char* fen, int elo, uint64_t seed) {
  freshThink(fen);
  seedLevelChoice(seed);
  setLevelElo(elo);
  const int side = board.sideToMove;
  deepenAtLevel(checkersOf(board.kingSquare[side], side), side, DEFAULT_MAX_DEPTH);
  return coordinateText(pvTable[0][0]);
}

std::string fullStrengthMove(const char* fen) {
  freshThink(fen);
  const int side = board.sideToMove;
  deepen(checkersOf(board.kingSquare[side], side), side, 6);
  return coordinateText(pvTable[0][0]);
}
}  // namespace

TEST(Strength, LevelsWeakenSteadilyDownTheRange) {
  LevelSettings above = levelSettings(LEVEL_MAX_ELO);
  for (int elo = LEVEL_MAX_ELO - 50; elo >= LEVEL_MIN_ELO; elo -= 50) {
    const LevelSettings s = levelSettings(elo);
    EXPECT_LT(s.nodes, above.nodes) << elo;
    EXPECT_GE(s.candidates, above.candidates) << elo;
    EXPECT_GE(s.maxLoss, above.maxLoss) << elo;
    EXPECT_GE(s.blindPerMille, above.blindPerMille) << elo;
    EXPECT_GE(s.treeBlindPerMille, above.treeBlindPerMille) << elo;
    EXPECT_GE(s.sacrificeBlindPerMille, above.sacrificeBlindPerMille) << elo;
    // Fewer plies of an exchange is weaker; 0 follows every capture.
    if (above.exchangePlies != 0) {
      EXPECT_TRUE(s.exchangePlies != 0 && s.exchangePlies <= above.exchangePlies) << elo;
    }
    EXPECT_GE(s.exchangePlies, 0) << elo;
    EXPECT_GE(s.candidates, 1) << elo;
    above = s;
  }
  // Outside the range the nearest level plays.
  EXPECT_EQ(levelSettings(100).nodes, levelSettings(LEVEL_MIN_ELO).nodes);
  EXPECT_EQ(levelSettings(9999).nodes, levelSettings(LEVEL_MAX_ELO).nodes);
  setLevelElo(100);
  EXPECT_EQ(strengthElo, LEVEL_MIN_ELO);
  setLevelElo(LEVEL_DEFAULT_ELO);
}

TEST(Strength, ChoiceStaysWithinTheAllowedLoss) {
  const Move moves[] = {1, 2, 3, 4};
  const int scores[] = {50, 30, -20, -300};
  seedLevelChoice(7);
  int picked[5] = {};
  for (int i = 0; i < 3000; i++) picked[pickLevelMove(moves, scores, 4, 60)]++;
  // Losses of 0 and 20 are within 60, weighing 61 and 41; 70 and 350 are not.
  EXPECT_GT(picked[1], picked[2]);
  EXPECT_GT(picked[2], 700);
  EXPECT_EQ(picked[3] + picked[4], 0);
  // No loss allowed: always the best; a mate is never given away for a
  // quiet move, however much a level may lose.
  EXPECT_EQ(pickLevelMove(moves, scores, 4, 0), 1u);
  const int mate[] = {MATE_SCORE - 1, 100};
  for (int i = 0; i < 100; i++) EXPECT_EQ(pickLevelMove(moves, mate, 2, 400), 1u);
}

// Mates in one and pieces left to a capture: full strength and a middle level
// see nearly all of them, the lowest level overlooks several times as many.
TEST(Strength, LowLevelMissesTacticsThatHigherLevelsFind) {
  const struct {
    const char* fen;
    const char* key;
  } tactics[] = {
      {"6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1", "d1d8"},
      {"3r2k1/5ppp/8/8/8/8/5PPP/6K1 b - - 0 1", "d8d1"},
      {"k7/8/8/8/8/8/1q6/1R4K1 w - - 0 1", "b1b2"},
      {"k7/8/8/3r4/8/4N3/8/6K1 w - - 0 1", "e3d5"},
      {"r1b1kbnr/pppp1ppp/2n5/4p1q1/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 0 1", "f3g5"},
  };
  constexpr int SEEDS = 20;
  int found1600 = 0, found800 = 0;
  for (const auto& t : tactics) {
    EXPECT_EQ(fullStrengthMove(t.fen), t.key) << t.fen;
    for (uint64_t seed = 1; seed <= SEEDS; seed++) {
      found1600 += levelMove(t.fen, 1600, seed) == t.key;
      found800 += levelMove(t.fen, 800, seed) == t.key;
    }
  }
  const int trials = SEEDS * static_cast<int>(std::size(tactics));
  // (About one move in ten overlooked at 800, one in a hundred and fifty at 1600.)
  EXPECT_GE(found1600, trials * 96 / 100);
  EXPECT_LE(found800, trials * 94 / 100);
  EXPECT_GE(found800, trials / 2);  // weak, not blind
  setLevelElo(LEVEL_DEFAULT_ELO);
}

namespace {
// Stops the search as the third line's pass starts, before it has a move.
void stopAtTheThirdLine(Move, int) {
  if (rootMoveSet && rootMoveSet->excludedCount == 2) searchAborted = 1;
}
}  // namespace

// A level's first iteration stopped between two of its lines still weighs
// every line it finished: here the two best moves of the start position, a
// few centipawns apart, and each is chosen now and then.
TEST(Strength, AStoppedFirstIterationKeepsItsFinishedLines) {
  int second = 0;
  for (uint64_t seed = 1; seed <= 20; seed++) {
    freshThink("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
    seedLevelChoice(seed);
    setLevelElo(1400);  // three candidates
    rootMoveStarted = stopAtTheThirdLine;
    deepenAtLevel(checkersOf(board.kingSquare[WHITE], WHITE), WHITE, DEFAULT_MAX_DEPTH);
    rootMoveStarted = nullptr;
    ASSERT_EQ(rootLineCount, 2);
    ASSERT_LE(rootLines[0].value - rootLines[1].value, levelSettings(1400).maxLoss / 2);
    EXPECT_TRUE(pvTable[0][0] == rootLines[0].pv[0] || pvTable[0][0] == rootLines[1].pv[0]) << seed;
    second += pvTable[0][0] == rootLines[1].pv[0];
  }
  EXPECT_GT(second, 0);
  EXPECT_LT(second, 20);
  setLevelElo(LEVEL_DEFAULT_ELO);
}

// A level's blind spots and short exchanges end with its think: a full
// search after it is the same, node for node, as one after a full search.
TEST(Strength, FullSearchAfterALevelIsTheFullSearch) {
  const char* fen = "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4";
  const auto fullNodes = [fen] {
    freshThink(fen);
    const int side = board.sideToMove;
    deepen(checkersOf(board.kingSquare[side], side), side, 7);
    return nodeCount;
  };
  const uint64_t before = fullNodes();
  levelMove(fen, LEVEL_MIN_ELO, 3);
  EXPECT_EQ(treeBlindPerMille, 0);
  EXPECT_EQ(exchangePlies, 0);
  EXPECT_EQ(fullNodes(), before);
  setLevelElo(LEVEL_DEFAULT_ELO);
}

namespace {
uint64_t budgetSeen = 0;
int exchangePliesSeen = 0;
void noteTheLevelsLimits(Move, int) {
  budgetSeen |= thinkNodeLimit;
  exchangePliesSeen |= exchangePlies;
}
}  // namespace

// The top level is the full search on one thread, node for node: no node
// budget, every capture of an exchange followed, the same nodes and move.
TEST(Strength, TheTopLevelIsTheFullSearchNodeForNode) {
  const char* kiwipete = "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1";
#ifdef QUORVANE_SANITIZED
  constexpr int DEPTH = 6;
#else
  constexpr int DEPTH = 9;
#endif
  freshThink(kiwipete);
  deepen(checkersOf(board.kingSquare[WHITE], WHITE), WHITE, DEPTH);
  const uint64_t fullNodes = nodeCount + qnodeCount;
  const Move fullMove = pvTable[0][0];

  freshThink(kiwipete);
  setLevelElo(LEVEL_MAX_ELO);
  budgetSeen = 0;
  exchangePliesSeen = 0;
  rootMoveStarted = noteTheLevelsLimits;
  deepenAtLevel(checkersOf(board.kingSquare[WHITE], WHITE), WHITE, DEPTH);
  rootMoveStarted = nullptr;
  EXPECT_EQ(nodeCount + qnodeCount, fullNodes);
  EXPECT_EQ(coordinateText(pvTable[0][0]), coordinateText(fullMove));
  EXPECT_EQ(budgetSeen, 0u);
  EXPECT_EQ(exchangePliesSeen, 0);
}

// Above the classic levels the modern search's levels grow stronger with
// every step: more nodes, no wider choice, no more blind spots, and none of
// the classic search's blur, which the modern search does not read. The top
// is the full search; a higher setting plays it.
TEST(Strength, LevelsAboveTheClassicOnesStrengthenSteadily) {
  EXPECT_FALSE(levelThinksModern(LEVEL_MAX_ELO));
  EXPECT_TRUE(levelThinksModern(LEVEL_MAX_ELO + 1));
  LevelSettings below = levelSettings(LEVEL_MAX_ELO + 1);
  for (int elo = LEVEL_MAX_ELO + 25; elo <= TOP_LEVEL_ELO; elo += 25) {
    const LevelSettings s = levelSettings(elo);
    EXPECT_GT(s.nodes, below.nodes) << elo;
    EXPECT_LE(s.candidates, below.candidates) << elo;
    EXPECT_LE(s.maxLoss, below.maxLoss) << elo;
    EXPECT_LE(s.blindPerMille, below.blindPerMille) << elo;
    EXPECT_LE(s.sacrificeBlindPerMille, below.sacrificeBlindPerMille) << elo;
    EXPECT_EQ(s.treeBlindPerMille, 0) << elo;
    EXPECT_EQ(s.exchangePlies, 0) << elo;
    EXPECT_GE(s.candidates, 1) << elo;
    below = s;
  }
  const LevelSettings top = levelSettings(TOP_LEVEL_ELO);
  EXPECT_EQ(top.candidates, 1);
  EXPECT_EQ(top.maxLoss, 0);
  EXPECT_EQ(top.blindPerMille, 0);
  for (const int elo : {TOP_LEVEL_ELO + 1, 5000}) {
    EXPECT_EQ(levelSettings(elo).nodes, top.nodes) << elo;
    setLevelElo(elo);
    EXPECT_EQ(strengthElo, TOP_LEVEL_ELO) << elo;
  }
  setLevelElo(LEVEL_DEFAULT_ELO);
}

namespace {
// A level's think through the think's own entry, with the given mode, from
// cleared tables of both searches; the nodes it searched.
uint64_t levelThinkNodes(const char* fen, int elo, int mode, int depthLimit) {
  freshThink(fen);
  clearModernTables();
  seedLevelChoice(5);
  setLevelElo(elo);
  const int savedMode = searchMode;
  searchMode = mode;
  strengthLimited = 1;
  const int side = board.sideToMove;
  searchRootMove(checkersOf(board.kingSquare[side], side), side, depthLimit, false);
  EXPECT_TRUE(thinksModern() == levelThinksModern(elo)) << elo;
  strengthLimited = 0;
  searchMode = savedMode;
  return nodeCount + qnodeCount;
}
}  // namespace

// A level above the classic ones thinks with the modern search whatever the
// mode, and a classic level with the classic search: each fills the table of
// its own search only. With no clock the modern level's nodes end its think,
// within the few nodes between two looks at the count.
TEST(Strength, EachLevelThinksWithItsOwnSearch) {
  const char* fen = "r1bq1rk1/ppp2ppp/2np1n2/2b1p3/2B1P3/2PP1N2/PP3PPP/RNBQ1RK1 w - - 1 7";
  const struct {
    int elo;
    int mode;
    int depthLimit;
  } cases[] = {
      {LEVEL_MAX_ELO + 1, SEARCH_CLASSIC, DEFAULT_MAX_DEPTH},
      {TOP_LEVEL_ELO, SEARCH_MODERN, 7},
      {LEVEL_MAX_ELO, SEARCH_MODERN, 8},
      {1500, SEARCH_MODERN, DEFAULT_MAX_DEPTH},
  };
  for (const auto& c : cases) {
    const uint64_t nodes = levelThinkNodes(fen, c.elo, c.mode, c.depthLimit);
    const uint64_t budget = levelSettings(c.elo).nodes;
    if (levelThinksModern(c.elo)) {
      EXPECT_GT(transpositionFullPermille(), 0) << c.elo;
      EXPECT_EQ(hashFullPermille(), 0) << c.elo;
      // Without a depth limit the budget is what ends the think.
      if (c.depthLimit == DEFAULT_MAX_DEPTH) {
        EXPECT_GE(nodes, budget) << c.elo;
      }
      EXPECT_LE(nodes, budget + budget / 100) << c.elo;
    } else {
      EXPECT_EQ(transpositionFullPermille(), 0) << c.elo;
      EXPECT_GT(hashFullPermille(), 0) << c.elo;
      EXPECT_LE(nodes, budget + budget / 100) << c.elo;
    }
    EXPECT_NE(pvTable[0][0], 0u) << c.elo;
  }
  setLevelElo(LEVEL_DEFAULT_ELO);
}
