// Capture search at the leaves of the main search.
#pragma once

#include "board/board_state.h"

// Stand pat on the static score, then captures and queen promotions (every
// evasion in check). Fail-hard at beta, fail-soft below alpha.
int quiescenceSearch(Bitboard checkers, int side, int ply, int alpha, int beta);

// Material balance seen from side.
inline int materialFor(int side) { return side == WHITE ? board.materialBalance : -board.materialBalance; }

// Material plus evaluation from the side's point of view.
int staticScore(int side);
