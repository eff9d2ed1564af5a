// Search tables that the game driver also touches: the principal variation,
// the killer moves and the history counters.
#pragma once

#include "board/types.h"

constexpr int KILLER_SLOTS = 128;       // one killer move per ply
constexpr int HISTORY_COUNTERS = 4096;  // indexed by the move's from and to squares
constexpr int HISTORY_COUNT_MAX = 0x7FFFFFFF;  // a counter saturates here

// Row 0 is the principal variation of the root; pvLength[ply] is the length of row ply.
extern thread_local constinit Move pvTable[MAX_PLY][MAX_PLY];
extern thread_local constinit int pvLength[MAX_PLY];
extern thread_local constinit int killerMove[KILLER_SLOTS];
extern thread_local constinit int historyTable[HISTORY_COUNTERS];
