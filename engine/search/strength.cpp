// Strength levels: the settings of each level, the seeded choice among the
// best root moves, the blind spots of its calculation, the level's think (on
// the classic search, or the modern one above LEVEL_MAX_ELO) and its human
// time per move.
#include "search/strength.h"

#include <cmath>
#include <cstring>

#include "board/board_state.h"
#include "driver/settings.h"
#include "modern/deepen.h"
#include "modern/search_mode.h"
#include "movegen/movegen.h"
#include "platform/clock.h"
#include "search/poll.h"
#include "search/root_lines.h"
#include "search/search_state.h"
#include "search/search_tables.h"
#include "search/search_threads.h"
#include "search/see.h"
#include "search/think.h"

int strengthLimited = 0;
int strengthElo = LEVEL_DEFAULT_ELO;
int treeBlindPerMille = 0;
uint64_t treeBlindSalt = 0;
int exchangePlies = 0;
SEARCH_THREAD_LOCAL int exchangeFromPly = 0;

namespace {
// The levels between these points are interpolated: the nodes geometrically,
// the rest linearly. Tuned on the tactics profile (WAC-60 beside stockfish's
// levels), by matches on the book's lines and by the calibration at 60 s +
// 0.6 s (docs/strength.md); the top is the full search.
struct LevelPoint {
  int elo;
  LevelSettings settings;
};
constexpr LevelPoint levelPoints[] = {
    {800, {9000, 4, 60, 97, 120, 1, 600}},
    {1000, {13000, 4, 45, 40, 70, 2, 400}},
    {1200, {30000, 3, 45, 40, 45, 4, 250}},
    {1400, {75000, 3, 35, 24, 35, 5, 0}},
    {1700, {1200000, 2, 6, 0, 22, 10, 0}},
    {1850, {2400000, 2, 4, 0, 16, 12, 0}},
    {2000, {100000000, 1, 0, 0, 0, 0, 0}},
};
constexpr int LEVEL_POINTS = sizeof(levelPoints) / sizeof(levelPoints[0]);
static_assert(levelPoints[0].elo == LEVEL_MIN_ELO && levelPoints[LEVEL_POINTS - 1].elo == LEVEL_MAX_ELO);

// The modern search's levels, above LEVEL_MAX_ELO: fewer nodes than its full
// search and, below 2400, a choice between its two best moves within a few
// centipawns, so that its games vary. The first point is only where the
// interpolation starts (LEVEL_MAX_ELO itself is a classic level). Each
// doubling of the nodes is worth far more to this search than to the classic
// one: 800,000 nodes measured no stronger than the 2000 level. At 2400 the
// level is nearly the full search: 3,000,000 and 4,500,000 nodes measured
// some 50 to 80 below 2400 at 60 s + 0.6 s, and 8,000,000, more than a move
// of that clock mostly allows, measured 2372 +- 59 (docs/strength.md). The
// top is the full search. Calibrated at 60 s + 0.6 s.
constexpr LevelPoint modernLevelPoints[] = {
    {2000, {1000000, 2, 4, 0, 0, 0, 0}},
    {2200, {1600000, 2, 3, 0, 0, 0, 0}},
    {2400, {8000000, 1, 0, 0, 0, 0, 0}},
    {2800, {100000000, 1, 0, 0, 0, 0, 0}},
};
constexpr int MODERN_LEVEL_POINTS = sizeof(modernLevelPoints) / sizeof(modernLevelPoints[0]);
static_assert(modernLevelPoints[0].elo == LEVEL_MAX_ELO &&
              modernLevelPoints[MODERN_LEVEL_POINTS - 1].elo == TOP_LEVEL_ELO);

constexpr bool withoutClassicBlur(const LevelPoint* points, int count) {
  for (int i = 0; i < count; i++)
    if (points[i].settings.treeBlindPerMille != 0 || points[i].settings.exchangePlies != 0) return false;
  return true;
}
static_assert(withoutClassicBlur(modernLevelPoints, MODERN_LEVEL_POINTS),
              "the modern search reads neither the blur of the calculation nor the exchange limit");

// A level looks at its node count every 32 nodes, so that a small budget is
// kept to within a few per cent, but a budget of millions only some 16,384
// times a think: each look reads the clock, and looking every 32 nodes slowed
// the top level, the full search, by a tenth for no gain in precision.
constexpr int LEVEL_POLL_MASK = 0x1F;
constexpr uint64_t LEVEL_POLLS_PER_THINK = 16384;

int levelPollMask(uint64_t nodes, int fullMask) {
  uint64_t mask = LEVEL_POLL_MASK;
  while (mask < static_cast<uint64_t>(fullMask) && (mask + 1) * 2 <= nodes / LEVEL_POLLS_PER_THINK) mask = mask * 2 + 1;
  return static_cast<int>(mask);
}
constexpr int PACE_MAX_MS = 10000;
constexpr int PACE_STEP_MS = 5;

uint64_t choiceState = 0x9E3779B97F4A7C15ull;

// splitmix64: a small generator of its own, so that the level's choices leave
// the C library's generator (the book's) alone.
uint64_t nextRandom() {
  uint64_t z = (choiceState += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

int clampElo(int elo) { return elo < LEVEL_MIN_ELO ? LEVEL_MIN_ELO : elo > TOP_LEVEL_ELO ? TOP_LEVEL_ELO : elo; }
}  // namespace

void setLevelElo(int elo) { strengthElo = clampElo(elo); }

bool thinksModern() { return strengthLimited ? levelThinksModern(strengthElo) : searchMode == SEARCH_MODERN; }

namespace {
LevelSettings interpolatedSettings(const LevelPoint* points, int count, int elo) {
  int i = 0;
  while (i < count - 2 && elo > points[i + 1].elo) i++;
  const LevelPoint& a = points[i];
  const LevelPoint& b = points[i + 1];
  const double t = static_cast<double>(elo - a.elo) / (b.elo - a.elo);
  LevelSettings s;
  s.nodes = static_cast<uint64_t>(static_cast<double>(a.settings.nodes) *
                                      std::pow(static_cast<double>(b.settings.nodes) / a.settings.nodes, t) +
                                  0.5);
  const auto between = [t](int x, int y) { return static_cast<int>(std::lround(x + (y - x) * t)); };
  s.candidates = between(a.settings.candidates, b.settings.candidates);
  s.maxLoss = between(a.settings.maxLoss, b.settings.maxLoss);
  s.blindPerMille = between(a.settings.blindPerMille, b.settings.blindPerMille);
  s.treeBlindPerMille = between(a.settings.treeBlindPerMille, b.settings.treeBlindPerMille);
  s.sacrificeBlindPerMille = between(a.settings.sacrificeBlindPerMille, b.settings.sacrificeBlindPerMille);
  // Fewer plies is weaker, but 0 is every ply: a level between a limited
  // and an unlimited point keeps the limit (the unlimited point itself has
  // none).
  const int fromPlies = a.settings.exchangePlies, toPlies = b.settings.exchangePlies;
  s.exchangePlies = elo == b.elo ? toPlies
                    : fromPlies == 0 ? 0
                    : toPlies == 0   ? fromPlies
                                     : between(fromPlies, toPlies);
  return s;
}
}  // namespace

LevelSettings levelSettings(int elo) {
  elo = clampElo(elo);
  if (levelThinksModern(elo)) return interpolatedSettings(modernLevelPoints, MODERN_LEVEL_POINTS, elo);
  return interpolatedSettings(levelPoints, LEVEL_POINTS, elo);
}

void seedLevelChoice(uint64_t seed) { choiceState = seed; }

Move pickLevelMove(const Move* moves, const int* scores, int count, int maxLoss) {
  // Each move within reach weighs as much as it stays short of the largest
  // loss allowed, so that small slips are common and the worst rare.
  uint64_t total = 0;
  for (int i = 0; i < count; i++) {
    const int loss = scores[0] - scores[i];
    if (loss <= maxLoss) total += static_cast<uint64_t>(maxLoss - loss + 1);
  }
  uint64_t draw = nextRandom() % total;
  for (int i = 0; i < count; i++) {
    const int loss = scores[0] - scores[i];
    if (loss > maxLoss) continue;
    const uint64_t weight = static_cast<uint64_t>(maxLoss - loss + 1);
    if (draw < weight) return moves[i];
    draw -= weight;
  }
  return moves[0];
}

namespace {
RootMoveSet seenMoves;
RootLine weighed[MAX_ROOT_LINES];
int weighedCount = 0;
Move weighedMoves[MAX_ROOT_LINES];
int weighedScores[MAX_ROOT_LINES];

// Iterative deepening over the level's lines; the lines of the last finished
// iteration are the ones weighed (an unfinished one would compare an
// unfinished search with finished ones).
int deepenLines(Bitboard checkers, int side, int depthLimit, int lines, const RootMoveSet& moves) {
  int elapsedMs = 0;
  weighedCount = 0;
  rootLineCount = finishedRootLines = 0;  // no line of an earlier search counts for this one
  for (iterationDepth = 1; iterationDepth <= depthLimit; iterationDepth++) {
    scoreDropped = 0;
    iterationValue[iterationDepth] = searchRootLines(checkers, side, iterationDepth, lines, moves);
    elapsedMs = static_cast<int>(wallClockMs() - searchStartMs);
    if (searchAborted) {
      // Without one finished iteration the lines found so far have to do:
      // the finished ones, or the one unfinished line when there is no other.
      if (weighedCount == 0 && pvLength[0] > 0) {
        weighedCount = finishedRootLines > 0 ? finishedRootLines : 1;
        std::memcpy(weighed, rootLines, sizeof(RootLine) * static_cast<size_t>(weighedCount));
      } else {
        iterationDepth--;  // the last finished iteration is the one that counts
      }
      break;
    }
    weighedCount = rootLineCount;
    std::memcpy(weighed, rootLines, sizeof(RootLine) * static_cast<size_t>(weighedCount));
    if (postThinking) {
      // Only the best line is shown: the others are the level's private choice.
      rootLineCount = 1;
      printThinkingLine(elapsedMs);
      rootLineCount = weighedCount;
    }
    // The level plays its best line's mate: that one settles the deepening.
    if (deepeningDone(iterationValue[iterationDepth], elapsedMs)) break;
  }
  if (iterationDepth > depthLimit) iterationDepth = depthLimit;
  return elapsedMs;
}

// The root moves of `allowed` that come to mind this time; all of them when
// none would.
const RootMoveSet& movesSeen(Bitboard checkers, int side, const LevelSettings& level, const RootMoveSet& allowed) {
  seenMoves.allowedCount = seenMoves.excludedCount = 0;
  if (level.blindPerMille <= 0 && level.sacrificeBlindPerMille <= 0) return allowed;
  generateMoves(checkers, side, 0, true, true);
  int candidates = 0;
  for (int i = 0; i < moveListCount[0]; i++) {
    const Move m = moveLists[0][i];
    if (!rootSetHolds(allowed, m)) continue;
    candidates++;
    const int rate = level.sacrificeBlindPerMille > level.blindPerMille && staticExchange(m) < 0
                         ? level.sacrificeBlindPerMille
                         : level.blindPerMille;
    if (static_cast<int>(nextRandom() % 1000) >= rate) seenMoves.allowed[seenMoves.allowedCount++] = m;
  }
  if (seenMoves.allowedCount == 0 || seenMoves.allowedCount == candidates) return allowed;
  return seenMoves;
}
}  // namespace

int deepenAtLevel(Bitboard checkers, int side, int depthLimit, const RootMoveSet& allowed) {
  const LevelSettings level = levelSettings(strengthElo);
  // The tops of the classic and of the modern levels are their full
  // searches: no budget (the nodes of their points only shape the levels
  // below them), and the full search's polling.
  const bool budgeted = strengthElo != LEVEL_MAX_ELO && strengthElo != TOP_LEVEL_ELO;
  const int savedMask = pollIntervalMask;
  if (budgeted) pollIntervalMask = levelPollMask(level.nodes, savedMask);
  thinkNodeLimit = budgeted ? level.nodes : 0;
  nodeLimitReached = 0;
  clearHelperCounts();  // the helpers stay idle: the level's nodes are its own
  const RootMoveSet& moves = movesSeen(checkers, side, level, allowed);
  treeBlindPerMille = level.treeBlindPerMille;
  treeBlindSalt = nextRandom();
  exchangePlies = level.exchangePlies;
  const int elapsedMs = levelThinksModern(strengthElo)
                            ? modernDeepen(checkers, side, depthLimit, level.candidates, moves, deepenLines)
                            : deepenLines(checkers, side, depthLimit, level.candidates, moves);
  treeBlindPerMille = exchangePlies = 0;
  thinkNodeLimit = 0;
  pollIntervalMask = savedMask;
  // Spent nodes end the search, not the think: the move still waits for its time.
  if (nodeLimitReached) searchAborted = 0;
  if (weighedCount == 0) return elapsedMs;  // nothing found: the caller falls back
  for (int i = 0; i < weighedCount; i++) {
    weighedMoves[i] = weighed[i].pv[0];
    weighedScores[i] = weighed[i].value;
  }
  const Move chosen = pickLevelMove(weighedMoves, weighedScores, weighedCount, level.maxLoss);
  for (int i = 0; i < weighedCount; i++) {
    if (weighed[i].pv[0] != chosen) continue;
    std::memcpy(pvTable[0], weighed[i].pv, sizeof(Move) * static_cast<size_t>(weighed[i].length));
    pvLength[0] = weighed[i].length;
    if (weighed[i].length < MAX_PLY) pvTable[0][weighed[i].length] = 0;  // no reply from another line
    iterationValue[iterationDepth] = weighed[i].value;
  }
  return elapsedMs;
}

void waitForHumanPace() {
  if (searchAborted || hardTimeLimit == ~0ull) return;
  const uint64_t third = softTimeLimit / 3;
  const uint64_t pace = third < PACE_MAX_MS ? third : PACE_MAX_MS;
  while (!searchAborted && static_cast<uint64_t>(wallClockMs() - searchStartMs) < pace) {
    sleepMs(PACE_STEP_MS);
    pollTimeAndInput();
  }
}
