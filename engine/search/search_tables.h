// Search tables that the game driver also touches: the principal variation,
// the killer moves and the history counters.
#pragma once

#include "board/types.h"
#include "platform/search_thread_local.h"

constexpr int KILLER_SLOTS = 128;       // one killer move per ply
constexpr int HISTORY_COUNTERS = 4096;  // indexed by the move's from and to squares
constexpr int HISTORY_COUNT_MAX = 0x7FFFFFFF;  // a counter saturates here

// Row 0 is the principal variation of the root; pvLength[ply] is the length of row ply.
extern SEARCH_THREAD_LOCAL Move pvTable[MAX_PLY][MAX_PLY];
extern SEARCH_THREAD_LOCAL int pvLength[MAX_PLY];
extern SEARCH_THREAD_LOCAL int killerMove[KILLER_SLOTS];
extern SEARCH_THREAD_LOCAL int historyTable[HISTORY_COUNTERS];
