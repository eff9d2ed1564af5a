// The modern search proper: a principal-variation alpha-beta search with a
// quiescence search at its leaves, over the global board.
#pragma once

#include "board/board_state.h"

// Builds the late-move reduction table (start-up).
void initModernSearch();

// One full search of the root for the current iteration at depth, inside an
// aspiration window around the previous iteration's value that widens until
// the score falls inside it. Leaves the line in pvTable row 0 (pvLength[0] 0
// when it was stopped before any root move had a score) and returns the
// score, seen from side. Searches the root moves the root set allows.
int modernRootSearch(Bitboard checkers, int side, int depth);

// The deepest ply the calling thread's search has reached in its current
// iteration, for the "seldepth" of the info lines.
int modernSelectiveDepth();

// The late-move reduction for a move at depth, the moveNumber-th tried.
int lateMoveReduction(int depth, int moveNumber);
