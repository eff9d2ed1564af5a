// What the engine does when it is to move (or ponders): think and play.
#pragma once

#include "board/types.h"

// Sets softTimeLimit and hardTimeLimit (milliseconds) for a search from the
// engine's clock (centiseconds) and the level, increment and "st" settings.
void setTimeBudget(int clock);

// Iterative deepening for side from depth 1 up to depthLimit (1..63) under
// the limits already set; prints a thinking line per iteration when
// postThinking is on. Returns the milliseconds since searchStartMs at the end
// of the last iteration.
int deepen(Bitboard checkers, int side, int depthLimit);

// Searches (or takes a book move), announces and plays the move. Returns the
// game result code of the move; after a ponder search that missed, 1 when the
// opponent is to move and 0 when the engine is.
int thinkAndPlay(int depthLimit, int clock);
