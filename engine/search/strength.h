// Playing strength for people: a level in Elo points makes the engine search
// fewer nodes, overlook moves in its calculation and misjudge long exchanges
// as a person of that rating does, pick now and then a somewhat worse move
// among its best few, and take a human time per move. The levels up to
// LEVEL_MAX_ELO think with the classic search, the ones above it, up to
// TOP_LEVEL_ELO, with the modern search.
#pragma once

#include <cstdint>

#include "board/types.h"
#include "platform/search_thread_local.h"
#include "search/root_lines.h"

constexpr int LEVEL_MIN_ELO = 800;
// The top of the classic search's levels.
constexpr int LEVEL_MAX_ELO = 2000;
// The top of the whole range (UCI_Elo, "--elo").
constexpr int TOP_LEVEL_ELO = 2800;
constexpr int LEVEL_DEFAULT_ELO = 1500;

// 0: full strength, the search as it always was. Set through UCI_LimitStrength
// or "--elo".
extern int strengthLimited;
// The level, LEVEL_MIN_ELO..TOP_LEVEL_ELO.
extern int strengthElo;

// Whether the level at elo thinks with the modern search (above LEVEL_MAX_ELO).
inline bool levelThinksModern(int elo) { return elo > LEVEL_MAX_ELO; }

// Whether the engine thinks with the modern search: a level by its own rule,
// full strength as the "Search" mode says.
bool thinksModern();

// Sets the level to elo, brought into the range.
void setLevelElo(int elo);

// What a level does: the nodes of one think (main and quiescence nodes), the
// root moves it weighs, how many centipawns below the best a move it may
// choose can lie, how many root moves in a thousand it overlooks (a person's
// blind spots: a weak player misses a capture or a mate in one now and then
// because the move never came to mind), how many moves in a thousand it
// overlooks two plies into its calculation (the follow-up of a combination,
// the reply that wins a piece; see levelOverlooks), how many
// captures of an exchange it follows past its horizon (0: all of them), and
// how many root moves in a thousand that give material away it overlooks (a
// weak player sees the piece he can take, seldom the one he could offer).
// The modern search has no blur and follows every capture: its levels keep
// treeBlindPerMille and exchangePlies at 0.
struct LevelSettings {
  uint64_t nodes;
  int candidates;
  int maxLoss;
  int blindPerMille;
  int treeBlindPerMille;
  int exchangePlies;
  int sacrificeBlindPerMille;
};
// The settings of the level at elo (brought into the range): those of the
// classic levels up to LEVEL_MAX_ELO, of the modern ones above.
LevelSettings levelSettings(int elo);

// Inside a level's think: the moves in a thousand overlooked two plies below
// the root (0 at full strength, and the search is the full one), the salt
// that picks them for this think, and the plies of captures the quiescence
// search follows (0: all).
extern int treeBlindPerMille;
extern uint64_t treeBlindSalt;
extern int exchangePlies;
// The ply at which the current quiescence search began.
extern SEARCH_THREAD_LOCAL int exchangeFromPly;

// Whether the level overlooks move m in the position of key at ply (>= 1).
// The same position shows the same moves throughout one think, so the
// tables stay consistent. The share grows with the square of the ply: the
// direct reply is seen nearly always, a line four plies on is a haze, as a
// person's calculation fades with its length.
inline bool levelOverlooks(uint64_t key, Move m, int ply) {
  uint64_t z = key ^ treeBlindSalt ^ (static_cast<uint64_t>(m) * 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 31)) * 0xBF58476D1CE4E5B9ull;
  z ^= z >> 29;
  const int p = ply < 16 ? ply : 16;
  const int rate = treeBlindPerMille * p * p / 4;
  return static_cast<int>(z % 1000) < rate;
}

// Seeds the level's move choice (from processSeed at start-up; tests fix it).
void seedLevelChoice(uint64_t seed);

// The move chosen among count root moves with their scores (best first): one
// within maxLoss of the best, a smaller loss more likely.
Move pickLevelMove(const Move* moves, const int* scores, int count, int maxLoss);

// The level's think for side, under the time limits already set: a search of
// the level's nodes, with the level's search (levelThinksModern), over its
// candidates among the root moves of `allowed` (allowedCount 0: all), then the chosen move in pvTable[0][0] with the line
// that backs it. Returns the milliseconds since searchStartMs.
int deepenAtLevel(Bitboard checkers, int side, int depthLimit, const RootMoveSet& allowed = everyRootMove);

// Waits, still answering input the protocol's way, until a person's time for
// the move has passed: a third of the soft limit, at most 10 s. Returns at
// once when input ended the think or the think has no clock.
void waitForHumanPace();
