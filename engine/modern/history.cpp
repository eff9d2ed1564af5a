// The modern search's history tables and their bounded updates.
#include "modern/history.h"

#include <cstring>

// Cut-offs write these tables through updateQuietHistory, and the scores they give order the quiet
// moves of nodes searched later on the same thread.
SEARCH_THREAD_LOCAL int quietHistory[2][64][64];
SEARCH_THREAD_LOCAL Move killerMoves[MAX_PLY][KILLERS_PER_PLY];
SEARCH_THREAD_LOCAL Move counterMoves[2][8][64];

namespace {
// The bonus grows with the square of the depth, up to this.
constexpr int HISTORY_BONUS_MAX = 1600;
constexpr int HISTORY_BONUS_PER_DEPTH2 = 16;

void applyGravity(int& value, int bonus) {
  const int magnitude = bonus < 0 ? -bonus : bonus;
  // The pull back toward zero scales with the value: at 8192 a bonus of 1600 adds only 800, while
  // -1600 takes off 2400. The bound holds only while the bonus's magnitude stays within
  // HISTORY_MAX.
  value += bonus - value * magnitude / HISTORY_MAX;
}
}  // namespace

int historyBonus(int depth) {
  // Reaches the cap at depth 10 (16 * 100 = 1600).
  const int b = HISTORY_BONUS_PER_DEPTH2 * depth * depth;
  return b < HISTORY_BONUS_MAX ? b : HISTORY_BONUS_MAX;
}

void updateQuietHistory(Move best, const Move* tried, int triedCount, int depth, int ply, Move previous) {
  const int bonus = historyBonus(depth);
  applyGravity(quietHistory[moveColor(best)][moveFrom(best)][moveTo(best)], bonus);
  for (int i = 0; i < triedCount; i++)
    applyGravity(quietHistory[moveColor(tried[i])][moveFrom(tried[i])][moveTo(tried[i])], -bonus);
  // Without this test a repeated killer would fill both slots and push out the second one.
  if (killerMoves[ply][0] != best) {
    killerMoves[ply][1] = killerMoves[ply][0];
    killerMoves[ply][0] = best;
  }
  if (previous) counterMoves[moveColor(previous)][movePiece(previous)][moveTo(previous)] = best;
}

void clearModernHistory() {
  std::memset(quietHistory, 0, sizeof(quietHistory));
  std::memset(killerMoves, 0, sizeof(killerMoves));
  std::memset(counterMoves, 0, sizeof(counterMoves));
}

void ageModernHistory() {
  for (auto& bySide : quietHistory)
    for (auto& byFrom : bySide)
      for (int& value : byFrom) value /= 2;
  // Killers belong to a ply of the old tree; counter moves are kept.
  std::memset(killerMoves, 0, sizeof(killerMoves));
}
