// Principal-variation alpha-beta search over the global board.
#pragma once

#include "board/board_state.h"

// Null-move reduction grows by one for each threshold the estimate's margin
// over beta reaches (after a first step at 4): e^(1.25 k) rounded up.
constexpr int nullMoveThresholds[7] = {13, 43, 149, 519, 1809, 6311, 22027};

// Null-move reduction R for a node of this depth whose estimate lies margin
// above beta.
int nullMoveReduction(int depth, int margin);

// Fail-hard search of the node; the score is seen from side.
int alphaBeta(Bitboard checkers, int side, int depth, int ply, int alpha, int beta, int pvNode, int nullAllowed);
