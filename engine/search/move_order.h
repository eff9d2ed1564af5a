// Move ordering by picking: each call scans the unsearched rest of a list,
// returns the best candidate and moves the entry at the scan start into its
// slot. Ties go to the earlier entry, so generation order breaks them.
#pragma once

#include "board/board_state.h"
#include "search/search_tables.h"

inline Move takePicked(Move* list, int start, int chosen) {
  const Move m = list[chosen];
  if (chosen != start) list[chosen] = list[start];
  return m;
}

// By the value of the captured piece (quiet moves count 0).
inline Move pickByCapture(Move* list, int count, int start) {
  int bestValue = -9999, chosen = start;
  for (int i = start; i < count; i++) {
    const int value = pieceValue[moveCaptured(list[i])];
    if (value > bestValue) {
      bestValue = value;
      chosen = i;
    }
  }
  return takePicked(list, start, chosen);
}

// The ply's killer as soon as the scan meets it, else the highest history count.
inline Move pickByHistory(Move* list, int count, int start, int ply) {
  const Move killer = killerMove[ply];
  int bestValue = -9999, chosen = start;
  for (int i = start; i < count; i++) {
    if (list[i] == killer) {
      chosen = i;
      break;
    }
    const int value = historyTable[list[i] & 0xFFF];
    if (value > bestValue) {
      bestValue = value;
      chosen = i;
    }
  }
  return takePicked(list, start, chosen);
}
