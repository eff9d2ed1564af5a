// Playing strength for people: a level in Elo points makes the engine search
// fewer nodes, pick now and then a somewhat worse move among its best few
// (more often and worse the lower the level), and take a human time per move.
#pragma once

#include <cstdint>

#include "board/types.h"
#include "search/root_lines.h"

constexpr int LEVEL_MIN_ELO = 800;
constexpr int LEVEL_MAX_ELO = 2000;
constexpr int LEVEL_DEFAULT_ELO = 1500;

// 0: full strength, the search as it always was. Set through UCI_LimitStrength
// or "--elo".
extern int strengthLimited;
// The level, LEVEL_MIN_ELO..LEVEL_MAX_ELO.
extern int strengthElo;

// Sets the level to elo, brought into the range.
void setLevelElo(int elo);

// What a level does: the nodes of one think (main and quiescence nodes), the
// root moves it weighs, how many centipawns below the best a move it may
// choose can lie, and how many root moves in a thousand it overlooks (a
// person's blind spots: a weak player misses a capture or a mate in one now
// and then because the move never came to mind).
struct LevelSettings {
  uint64_t nodes;
  int candidates;
  int maxLoss;
  int blindPerMille;
};
LevelSettings levelSettings(int elo);

// Seeds the level's move choice (from processSeed at start-up; tests fix it).
void seedLevelChoice(uint64_t seed);

// The move chosen among count root moves with their scores (best first): one
// within maxLoss of the best, a smaller loss more likely.
Move pickLevelMove(const Move* moves, const int* scores, int count, int maxLoss);

// The level's think for side, under the time limits already set: a search of
// the level's nodes over its candidates among the root moves of `allowed`
// (allowedCount 0: all), then the chosen move in pvTable[0][0] with the line
// that backs it. Returns the milliseconds since searchStartMs.
int deepenAtLevel(Bitboard checkers, int side, int depthLimit, const RootMoveSet& allowed = everyRootMove);

// Waits, still answering input the protocol's way, until a person's time for
// the move has passed: a third of the soft limit, at most 10 s. Returns at
// once when input ended the think or the think has no clock.
void waitForHumanPace();
