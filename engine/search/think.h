// What the engine does when it is to move (or ponders): think and play.
#pragma once

#include <cstdint>

#include "board/types.h"
#include "search/root_lines.h"

// Prints the line of each finished iteration (while postThinking is on); the
// xboard thinking line unless another protocol has put its own printer here.
extern void (*printThinkingLine)(int elapsedMs);

// Sets softTimeLimit and hardTimeLimit (milliseconds) from the remaining
// clock (centiseconds), the moves it has to last for (1 or more) and the
// increment per move (seconds): the engine's time budget.
void setTimeLimits(int clock, int64_t movesToGo, int increment);

// A depth limit brought into 1..63: at least one iteration, none past the
// last search ply.
int clampDepthLimit(int depthLimit);

// Starts a think: clears its counters and results, takes its start time and
// seeds the random book choice with it.
void startThinkClock();

// The move a finished think settles on for side: the principal variation's
// first move when it is legal, else the first legal move (which is then put
// in the line). Side must have a legal move. Overwrites the ply-0 move list.
Move settledMove(Bitboard checkers, int side);

// The xboard budget: setTimeLimits from the engine's clock (centiseconds)
// and the "level" settings, or the "st" move time when it is set.
void setTimeBudget(int clock);

// Iterative deepening for side from depth 1 up to depthLimit (1..63) under
// the limits already set; prints a thinking line per iteration when
// postThinking is on. Returns the milliseconds since searchStartMs at the end
// of the last iteration.
int deepen(Bitboard checkers, int side, int depthLimit);

// The same over the root moves of `moves` (allowedCount 0: all), reporting
// `lines` lines per iteration (see searchRootLines); the line printer reads
// them from rootLines.
int deepen(Bitboard checkers, int side, int depthLimit, int lines, const RootMoveSet& moves);

// Searches (or takes a book move), announces and plays the move. Returns the
// game result code of the move; after a ponder search that missed, 1 when the
// opponent is to move and 0 when the engine is.
int thinkAndPlay(int depthLimit, int clock);
