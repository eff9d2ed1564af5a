// What the engine does when it is to move (or ponders): think and play.
#pragma once

#include <cstdint>

#include "board/types.h"
#include "search/root_lines.h"

// Prints the line of each finished iteration (while postThinking is on); the
// xboard thinking line unless another protocol has put its own printer here.
extern void (*printThinkingLine)(int elapsedMs);

// Besides its depth limit and the time limits, the deepening ends once half
// the soft limit has passed and once a forced mate within the depth searched
// is found. A search set to spend its time to the end (UCI's "movetime")
// goes on past half the time; an analysis that runs until it is stopped goes
// on past a mate, to show the deeper lines. Both 0 by default.
extern int deepenPastHalfTime;
extern int deepenPastMate;

// Sets softTimeLimit and hardTimeLimit (milliseconds) from the remaining
// clock, the moves it has to last for (1 or more) and the increment per move,
// all in milliseconds: the engine's time budget. The soft limit is the
// clock's share per move plus the increment, the hard limit a fifth of the
// clock (three tenths with an increment).
void setTimeLimitsMs(int64_t clockMs, int64_t movesToGo, int64_t incrementMs);

// The same budget from xboard's units: the clock in centiseconds and the
// increment in whole seconds.
void setTimeLimits(int clock, int64_t movesToGo, int increment);

// A depth limit brought into 1..63: at least one iteration, none past the
// last search ply.
int clampDepthLimit(int depthLimit);

// Starts a think: clears its counters (the helpers' too) and results, takes
// its start time and seeds the random book choice with it.
void startThinkClock();

// The move a finished think settles on for side: the principal variation's
// first move when the think found a line and its move is legal and in
// `moves`, else the first legal move in `moves` (which is then put in the
// line). Side must have a legal move. Overwrites the ply-0 move list.
Move settledMove(Bitboard checkers, int side, const RootMoveSet& moves = everyRootMove);

// Whether the deepening ends after the iteration just finished (the stop
// rules above: a mate found within the depth, settled being the score that
// must be that mate, or half the soft limit passed); never while pondering.
bool deepeningDone(int settled, int elapsedMs);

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

// What searchRootMove did: took a book move (in pvTable[0][0]) or deepened,
// ending elapsedMs after searchStartMs.
struct RootSearch {
  bool bookMove = false;
  int elapsedMs = 0;
};

// The search for the move of side (which has a legal move) under the limits
// already set, the one both protocols run: the think clock started, a book
// move when useBook is set and the book has one, else iterative deepening up
// to depthLimit (1..63) with `lines` lines over the root moves of `moves`.
// The caller settles the move and announces it.
RootSearch searchRootMove(Bitboard checkers, int side, int depthLimit, bool useBook, int lines = 1,
                          const RootMoveSet& moves = everyRootMove);

// Searches (or takes a book move), announces and plays the move. Returns the
// game result code of the move; after a ponder search that missed, 1 when the
// opponent is to move and 0 when the engine is.
int thinkAndPlay(int depthLimit, int clock);
